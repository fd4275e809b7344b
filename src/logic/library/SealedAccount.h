#pragma once

// A profile's account (server, user name and password, and the provider record the program made
// itself for a panel address or a playlist) sealed with a passphrase of the user's, for a backup
// that is asked to carry it. The key is stretched from the passphrase with Argon2id
// (libsodium's crypto_pwhash, its interactive limits) and seals the profile's JSON with
// secretbox. The sealed form names its limits; a file asking for more than a phone-sized machine
// can give is refused rather than tried.

#include "repository/models/UserModel.h"
#include "repository/own/OwnProviders.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quorvel::SealedAccount {

constexpr int kMinPassphraseLength = 8;

struct Account {
    UserModel profile;
    std::optional<OwnProvider> provider;  // for a profile signed in by address or playlist
};

// The sealed account, or an empty object (with the reason) when the passphrase is too short or
// the machine's crypto library cannot start.
QJsonObject seal(const Account& account, const QString& passphrase, QString* why);
// Whether a sealed account is well formed, without opening it.
bool wellFormed(const QJsonObject& sealed);
// The account, or nothing with the reason (a wrong passphrase, a damaged seal).
std::optional<Account> open(const QJsonObject& sealed, const QString& passphrase, QString* why);

}  // namespace quorvel::SealedAccount
