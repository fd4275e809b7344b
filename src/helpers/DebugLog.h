#pragma once

#include <QLoggingCategory>
#include <QString>

#include <string>

// The areas of the debug console, each a logging category that QT_LOGGING_RULES can turn on or
// off ("quorvel.api.debug=false", "quorvel.*.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcApi)        // quorvel.api: directory, sign-in, panel requests
Q_DECLARE_LOGGING_CATEGORY(lcStorage)    // quorvel.storage: containers, profiles, library
Q_DECLARE_LOGGING_CATEGORY(lcMedia)      // quorvel.media: engines and the player session
Q_DECLARE_LOGGING_CATEGORY(lcDownloads)  // quorvel.downloads: the download manager and engines
Q_DECLARE_LOGGING_CATEGORY(lcUi)         // quorvel.ui: screens, navigation, theme
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)   // quorvel.platform: TLS, display, desktop services
Q_DECLARE_LOGGING_CATEGORY(lcLogic)      // quorvel.logic: state holders and rules

namespace quorvel {

// One line to the debug console in an area: a fixed message followed by the error text
// ("Error save User: " + error). Never pass a password here.
void debugLine(const QLoggingCategory& area, const QString& message, const QString& error);
void debugLine(const QLoggingCategory& area, const QString& message, const std::string& error);
void debugLine(const QLoggingCategory& area, const QString& message, const char* error);
void debugLine(const QLoggingCategory& area, const QString& line);

}  // namespace quorvel
