#pragma once

// What the movie, series and episode screens share: picture lists, the star value, the fact
// texts, the server's logo for the bar, and starting a download with its refusals.

#include <QString>
#include <QVariantList>

#include <optional>
#include <string>
#include <vector>

namespace quorvel::details {

// Panel picture addresses made whole; empty ones dropped.
QVariantList pictures(const std::vector<std::string>& addresses);
QString picture(const std::optional<std::string>& address);
// A fact's value: the text, or "—" when there is none.
QString factValue(const QString& value);
QString serverLogo();
// Starts a download unless the server forbids downloads or the connection is not allowed
// (a warning toast says which). type: "movie" or "series".
void startDownload(const QString& id, const QString& image, const QString& title, const QString& type, const QString& url);
bool isDownloaded(const QString& id);

}  // namespace quorvel::details
