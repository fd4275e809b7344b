#include "helpers/DebugLog.h"

#include <QDebug>

namespace quorvel {

void debugLine(const QString& message, const QString& error) { qDebug().noquote() << message + error; }
void debugLine(const QString& message, const std::string& error) { debugLine(message, QString::fromStdString(error)); }
void debugLine(const QString& message, const char* error) { debugLine(message, QString::fromUtf8(error)); }
void debugLine(const QString& line) { qDebug().noquote() << line; }

}  // namespace quorvel
