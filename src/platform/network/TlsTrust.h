#pragma once

#include <QString>

namespace quorvel {

// The certificates every secure connection of the program trusts: the system's, plus those in the
// PEM file named by QUORVEL_EXTRA_CA_CERTS (a company or home-lab authority, a test authority).
// Idempotent; every network user calls it before its first request. Returns what went wrong with
// the extra file, or an empty text.
QString installTlsTrust();

// For media engines that verify certificates with their own TLS library, which knows only the
// system's authorities: a PEM file holding every authority the program trusts (the system's and
// the extra ones), in a folder of this process's own. Empty when there are no extra authorities
// (the system's alone are what the engines already read).
QString trustedAuthoritiesFile();

}  // namespace quorvel
