#pragma once

// A profile's account (server, user name and password) sealed with a passphrase of the user's,
// for a backup that is asked to carry it. The key is stretched from the passphrase with Argon2id
// (libsodium's crypto_pwhash, its interactive limits) and seals the profile's JSON with
// secretbox. The sealed form names its limits; a file asking for more than a phone-sized machine
// can give is refused rather than tried.

#include "repository/models/UserModel.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quorvel::SealedAccount {

constexpr int kMinPassphraseLength = 8;

// The sealed account, or an empty object (with the reason) when the passphrase is too short or
// the machine's crypto library cannot start.
QJsonObject seal(const UserModel& profile, const QString& passphrase, QString* why);
// Whether a sealed account is well formed, without opening it.
bool wellFormed(const QJsonObject& sealed);
// The profile, or nothing with the reason (a wrong passphrase, a damaged seal).
std::optional<UserModel> open(const QJsonObject& sealed, const QString& passphrase, QString* why);

}  // namespace quorvel::SealedAccount
