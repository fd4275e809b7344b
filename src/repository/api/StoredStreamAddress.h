#pragma once

// Stream addresses carry the account's password in their path ("/movie/<user>/<password>/5.mp4").
// Records kept on disk (continue watching, downloads) hold the address with the password segment
// replaced by a placeholder; the profile's password goes back in when the record is read.

#include "repository/models/UserModel.h"

#include <QString>

#include <optional>

namespace quorvel {

// A user name or password as one segment of a stream address: kept as typed except what would
// break the address apart.
QString credentialSegment(const std::string& credential);

// The placeholder a stored address holds instead of the password.
inline constexpr char kPasswordPlaceholder[] = "{password}";

// The address as it is written to disk: the profile's password segment replaced. Addresses that do
// not hold it (local files, other providers) are kept as they are. A playlist profile's password
// is the one its link carries ("password=").
QString storedStreamAddress(const QString& address, const std::optional<UserModel>& profile);
// The address as it is played: the placeholder replaced by the profile's password. Old records
// that still hold the password come back unchanged.
QString playableStreamAddress(const QString& stored, const std::optional<UserModel>& profile);
// The stored text still holds the password in the clear (an old record to rewrite).
bool holdsPassword(const QString& stored, const std::optional<UserModel>& profile);
// A stored address from outside (a backup) as the profile may keep it: a masked address of another
// host is moved to the profile's own provider (the same path); others stay as they are. Nothing
// when it cannot be read.
std::optional<QString> ownStreamAddress(const QString& stored, const std::optional<UserModel>& profile);

}  // namespace quorvel
