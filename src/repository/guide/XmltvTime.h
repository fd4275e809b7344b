#pragma once

// The times of an XMLTV guide: "YYYYMMDDhhmmss +hhmm" and its shorter forms ("YYYYMMDDhhmm",
// "YYYYMMDD", no seconds, no zone), read as UTC seconds. A time without a zone is UTC.

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace quorvel::guide {

// UTC seconds since 1970, or nothing for a time that is not one (unknown zone names such as
// "EST" included: their offset cannot be known).
std::optional<qint64> parseXmltvTime(QByteArrayView text);

// A "tvg-shift" in hours ("2", "-1.5", "+3", "0,5"), as seconds; nothing when unreadable.
std::optional<qint64> parseShiftHours(QByteArrayView text);

}  // namespace quorvel::guide
