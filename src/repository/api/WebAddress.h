#pragma once

#include <QString>

namespace quorvel {

// An absolute http or https address with a host: the only kind of address a provider, a
// playlist or a backup may name for the program to fetch (a file or a share is the user's to pick).
bool isWebAddress(const QString& text);

}  // namespace quorvel
