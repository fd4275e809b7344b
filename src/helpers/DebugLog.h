#pragma once

#include <QString>

#include <string>

namespace quorvel {

// One line to the debug console: a fixed message followed by the error text
// ("Error save User: " + error). Never pass a password here.
void debugLine(const QString& message, const QString& error);
void debugLine(const QString& message, const std::string& error);
void debugLine(const QString& message, const char* error);
void debugLine(const QString& line);

}  // namespace quorvel
