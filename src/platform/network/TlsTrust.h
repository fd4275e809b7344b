#pragma once

#include <QString>

namespace quorvel {

// The certificates every secure connection of the program trusts: the system's, plus those in the
// PEM file named by QUORVEL_EXTRA_CA_CERTS (a company or home-lab authority, a test authority).
// Idempotent; every network user calls it before its first request. Returns what went wrong with
// the extra file, or an empty text.
QString installTlsTrust();

}  // namespace quorvel
