#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

// The per-user folder that holds the storage containers, downloads and the response cache.
// "--data-dir DIR" on the command line, else QUORVEL_DATA_DIR, else the platform's folder
// ($XDG_DATA_HOME/quorvel on Linux, the Documents folder on Windows).
namespace DataDirectory {

QString path();
void set(const QString& directory);
// Applies --data-dir / QUORVEL_DATA_DIR from a program's arguments; returns the folder in use.
QString configureFromArguments(const QStringList& arguments);
QString platformDefault();
// Creates the folder if needed and keeps it to this user: the folder 0700 and the files right in
// it 0600 (older versions left them as the umask made them). False when it cannot be created.
bool makePrivate();

}  // namespace DataDirectory

}  // namespace quorvel
