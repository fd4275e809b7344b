#pragma once

#include "repository/models/CatalogueRecords.h"

#include <QSet>
#include <QString>

#include <vector>

namespace quorvel {

enum class SortMode { defaultOrder, alphabetical, alphabeticalDesc, favoritesFirst, ratingDesc };

struct SortModeInfo {
    SortMode mode;
    const char* storedName;
    const char* menuKey;
};
const std::vector<SortModeInfo>& sortModes();
// The modes a kind's menu offers ("live" has no rating order).
std::vector<SortMode> sortModesFor(const QString& kind);

// The order chosen per list kind ("live", "movies", "series"), kept under "list_sort_<kind>".
class ListSort {
public:
    static SortMode get(const QString& kind);
    static void set(const QString& kind, SortMode mode);
};

class SortBy {
public:
    static std::vector<ChannelLive> live(std::vector<ChannelLive> list, SortMode mode, const QSet<QString>& favouriteIds);
    static std::vector<ChannelMovie> movies(std::vector<ChannelMovie> list, SortMode mode, const QSet<QString>& favouriteIds);
    static std::vector<ChannelSerie> series(std::vector<ChannelSerie> list, SortMode mode, const QSet<QString>& favouriteIds);

    // Lower-cased names compared by UTF-16 code units (no locale collation).
    static int compareNames(std::optional<std::string_view> a, std::optional<std::string_view> b);
    // Decimal numbers, larger first; missing or unparsable texts count as 0.
    static double ratingNumber(std::optional<std::string_view> text);
    // A rating text as a number (blanks around it and a leading "+" allowed); none when it is
    // missing or does not parse.
    static std::optional<double> parseRating(std::optional<std::string_view> text);
};

}  // namespace quorvel
