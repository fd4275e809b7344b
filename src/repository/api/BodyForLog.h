#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

// An answer as the debug console may show it: its size and a short, printable prefix with the
// given secrets masked. A body is never logged whole: it can be huge, and it can echo a password.
QString bodyForLog(const QByteArray& body, const QStringList& secrets = {}, qsizetype prefixChars = 160);

}  // namespace quorvel
