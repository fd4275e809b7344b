#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace quorvel::cli {

// Opens the storage containers and the response cache the way the program's start-up does, so
// that the commands below run against the same data.
void openStorage();
bool startCache();
// Takes "NAME VALUE" out of `arguments` and returns VALUE; `fallback` when it is not there.
QString takeOption(QStringList& arguments, const QString& name, const QString& fallback);

int runCacheName(const QStringList& arguments);
int runLookup(const QStringList& arguments);
int runSignIn(const QStringList& arguments);
int runCatalogue(const QStringList& arguments);
int runDecode(const QStringList& arguments);
int runDownload(const QStringList& arguments);
int runBackends(const QStringList& arguments);
int runPlay(const QStringList& arguments);
int runCast(const QStringList& arguments);
int runStreamUrl(const QStringList& arguments);
int runPlaylist(const QStringList& arguments);
int runGuide(const QStringList& arguments);
int runRecord(const QStringList& arguments);
int runBackup(const QStringList& arguments);

// One line of standard input (a password, a passphrase); at a terminal after the prompt, without
// echo. Nothing at the input's end.
std::optional<QString> readSecret(const char* prompt);

// A playlist's bytes from an http(s) address or a file (and where it came from), or why there
// are none.
std::optional<QByteArray> fetchPlaylist(const QString& source, QUrl* base, QString* why);

}  // namespace quorvel::cli
