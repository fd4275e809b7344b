#pragma once

// One file with a profile's library and preferences: favourites, continue watching, recent
// channels, locked categories, the own channel list, player and subtitle preferences. Never the
// password. A file is checked whole before anything is written: one from a newer version, a
// broken or a hostile one is refused with a clear reason and changes nothing. Imported into the
// signed-in profile, it is merged (what the profile has stays; what it lacks is added) or
// replaces the profile's library and those preferences.

#include <QByteArray>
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
};

enum class Mode { Merge, Replace };

// The signed-in profile's backup, as the file's bytes; empty with the reason when there is no
// profile.
QByteArray make(QString* why);
// Writes it to `path` (whole or not at all).
bool exportTo(const QString& path, QString* why);

// Checks a file's bytes; the reason when it is refused.
std::optional<Contents> check(const QByteArray& bytes, QString* why);
// Imports a checked backup into the signed-in profile.
bool apply(const Contents& contents, Mode mode, QString* why);
// Reads, checks and imports a file.
bool importFrom(const QString& path, Mode mode, QString* why);

}  // namespace quorvel::LibraryBackup
