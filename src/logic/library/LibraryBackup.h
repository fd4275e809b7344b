#pragma once

// One file with a profile's library and preferences: favourites, continue watching, recent
// channels, locked categories, the own channel list, player and subtitle preferences. The
// account (server, user name, password) only when the user asks, sealed with a passphrase of the
// user's (SealedAccount); never in the clear. A file is checked whole before anything is written: one from a newer version, a
// broken or a hostile one is refused with a clear reason and changes nothing. Imported into the
// signed-in profile, it is merged (what the profile has stays; what it lacks is added) or
// replaces the profile's library and those preferences.

#include "logic/library/SealedAccount.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace quorvel::LibraryBackup {

constexpr int kVersion = 1;
constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

// What a checked file holds.
struct Contents {
    QString profile;       // the user name it was made for (shown, never used to sign in)
    QJsonObject library;   // by the profile's key suffix
    QJsonObject settings;  // by preference key
    QJsonObject account;   // the sealed account; empty when the file carries none
};

enum class Mode { Merge, Replace };

// A backup made in two steps, so that stretching the passphrase's key never holds up the
// interface: what the signed-in profile holds, read where the program's state lives (empty with
// the reason when nobody is signed in), with the account to seal when asked for...
struct Draft {
    QJsonObject file;
    std::optional<SealedAccount::Account> account;
};
std::optional<Draft> draft(QString* why, bool withAccount);
// ...and the file's bytes with the account sealed in, on any thread; empty with the reason.
QByteArray finish(const Draft& draft, const QString& passphrase, QString* why);
// Writes a backup's bytes to `path`, whole or not at all, for the user's eyes only.
bool writeFile(const QString& path, const QByteArray& bytes, QString* why);

// The signed-in profile's backup, as the file's bytes; empty with the reason when there is no
// profile (or the account could not be sealed). With a passphrase, the account is sealed in.
QByteArray make(QString* why, const QString& passphrase = {});
// Writes it to `path` (whole or not at all).
bool exportTo(const QString& path, QString* why, const QString& passphrase = {});

// Checks a file's bytes; the reason when it is refused.
std::optional<Contents> check(const QByteArray& bytes, QString* why);
// Reads and checks a file.
std::optional<Contents> read(const QString& path, QString* why);
// The account a checked backup carries, opened with the passphrase; nothing with the reason
// (none carried, a wrong passphrase).
std::optional<SealedAccount::Account> openAccount(const Contents& contents, const QString& passphrase, QString* why);
// Keeps an opened account among the saved profiles (in place of the same profile saved before,
// so a changed password is taken), with its own provider's record, and signs it in when nobody
// (or that profile) is signed in. False when it could not be written.
QCoro::Task<bool> restoreAccount(SealedAccount::Account account);
// Imports a checked backup into the signed-in profile.
bool apply(const Contents& contents, Mode mode, QString* why);
// Reads, checks and imports a file (waiting for the account's write: for the command line). With a passphrase, the file must carry an account it opens:
// the account is restored first (nothing is written when it cannot be opened), so a data folder
// nobody is signed in to gets the profile and its library.
bool importFrom(const QString& path, Mode mode, QString* why, const QString& passphrase = {});

}  // namespace quorvel::LibraryBackup
