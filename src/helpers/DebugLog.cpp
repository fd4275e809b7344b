/*
 * Defines the logging categories and the helpers that write one line to them; the std::string and
 * char overloads convert their error text from UTF-8 and go through the QString overload, so the
 * output is the same whichever type the caller holds.
 */
#include "helpers/DebugLog.h"

#include <QDebug>

Q_LOGGING_CATEGORY(lcApi, "quorvel.api")
Q_LOGGING_CATEGORY(lcStorage, "quorvel.storage")
Q_LOGGING_CATEGORY(lcMedia, "quorvel.media")
Q_LOGGING_CATEGORY(lcDownloads, "quorvel.downloads")
Q_LOGGING_CATEGORY(lcUi, "quorvel.ui")
Q_LOGGING_CATEGORY(lcPlatform, "quorvel.platform")
Q_LOGGING_CATEGORY(lcLogic, "quorvel.logic")

namespace quorvel {

void debugLine(const QLoggingCategory& area, const QString& message, const QString& error)
{
    // qCDebug tests the category first, so the two texts are not even joined while debug output
    // for the area is off.
    qCDebug(area).noquote() << message + error;
}
void debugLine(const QLoggingCategory& area, const QString& message, const std::string& error)
{
    debugLine(area, message, QString::fromStdString(error));
}
void debugLine(const QLoggingCategory& area, const QString& message, const char* error)
{
    debugLine(area, message, QString::fromUtf8(error));
}
void debugLine(const QLoggingCategory& area, const QString& line) { qCDebug(area).noquote() << line; }

}  // namespace quorvel
