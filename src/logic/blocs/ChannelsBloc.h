#pragma once

// The list of one category ("all", "recently_added" or a category id) derived from a full list,
// without network access.

#include "logic/library/HiddenGroups.h"
#include "repository/models/CatalogueRecords.h"

#include <QObject>
#include <QString>

#include <variant>
#include <vector>

namespace quorvel {

inline constexpr int kRecentlyAddedCount = 30;

// "all" and "recently_added" leave out the groups the profile hides.
std::vector<ChannelLive> channelsOf(const LiveList& all, const QString& categoryId, const HiddenGroups& hidden = {});
std::vector<ChannelMovie> channelsOf(const MovieList& all, const QString& categoryId, const HiddenGroups& hidden = {});
std::vector<ChannelSerie> channelsOf(const SerieList& all, const QString& categoryId, const HiddenGroups& hidden = {});

// A number for "recently_added" ordering: the text as a whole number, 0 when it is not one.
qint64 sortNumber(std::optional<std::string_view> text);

struct ChannelsState {
    enum class Kind { Loading, Live, Movie, Series } kind = Kind::Loading;
    std::vector<ChannelLive> lives;
    std::vector<ChannelMovie> movies;
    std::vector<ChannelSerie> series;
};

class ChannelsBloc : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const ChannelsState& state() const { return state_; }

    // GetLiveChannelsEvent
    void getChannels(const QString& categoryId, TypeCategory type, const LiveList& lives, const MovieList& movies,
                     const SerieList& series);

signals:
    void stateChanged();

private:
    ChannelsState state_;
};

}  // namespace quorvel
