#pragma once

// The text formatters the screens share.

#include <QString>
#include <optional>

namespace quorvel {

// "01:02:03" → "01h 02m 03s"; a "00" part is left empty (its blank stays). None → "";
// unparsable → "error".
QString getDurationMovie(const std::optional<QString>& text);
// A player position: "07:05", or "1:02:03" from an hour on; negative counts as 0.
QString positionText(double seconds);
// The player's times: "07:05" below an hour, "01:02:03" from an hour on.
QString formatDuration(double seconds);

// Unix seconds as text → "dd MMM, yyy"; unparsable or absent → "error date".
QString expirationDate(const std::optional<QString>& text);
// A release date as panels send it: seconds since 1970 or an ISO date ("2020-01-01", maybe with
// a time) → "01 Jan, 2020"; any other text as it came ("2020", "Spring 2021"); none → "".
QString releaseDateText(const std::optional<QString>& text);

// A date-time text → "HH:mm aa" (e.g. "21:05 PM"); unparsable → "".
QString getTimeFromDate(const QString& text);

// True when now lies strictly between start and end (date-time texts); unparsable → false.
bool checkEpgTimeIsNow(const QString& start, const QString& end);

// Display name of a language code ("en" → "English", unknown → "Unknown").
QString getLanguageName(const QString& code);

}  // namespace quorvel
