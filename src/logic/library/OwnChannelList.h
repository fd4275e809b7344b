#pragma once

// The signed-in profile's own channel list: for each kind (live, movies, series) the order of its
// groups and the groups it hides, for each live group the order of its channels and the channels
// it hides (each an OwnOrder), and whether channels are numbered by this list. Kept per profile in
// the personal library and brought up to date with each catalogue the provider sends.

#include "logic/blocs/CatalogueBlocs.h"
#include "logic/library/HiddenGroups.h"
#include "logic/library/OwnOrder.h"

#include <QObject>

#include <string>

namespace quorvel {

class OwnChannelList : public QObject {
    Q_OBJECT
public:
    static OwnChannelList& instance();

    // The ids of a kind's groups as the provider sends them now, in the profile's order; the
    // hidden ones only with `withHidden`.
    QStringList groups(const QString& kind, const QStringList& providerIds, bool withHidden);
    bool groupHidden(const QString& kind, const QString& id);
    // A kind's choices as they stand (for many look-ups in a row).
    const OwnOrder& groupChoices(const QString& kind) { return own(kind); }
    bool hasOwnGroupOrder(const QString& kind);
    int hiddenGroupCount(const QString& kind);
    // The groups (and for live, the channels) to leave out of a kind's lists, search and rows
    // (none while the setting shows hidden groups).
    HiddenGroups hiddenGroups(const QString& kind);
    // The same whatever the setting says.
    HiddenGroups hiddenChoices(const QString& kind);

    // One live group's channels.
    const OwnOrder& channelChoices(const QString& groupId);
    // Every live group's choices, by group id.
    QHash<QString, OwnOrder> allChannelChoices();
    void setChannelHidden(const QString& groupId, const QString& streamId, bool hidden);
    bool moveChannel(const QString& groupId, const QString& streamId, int steps, const QStringList& providerIds);
    void restoreChannelOrder(const QString& groupId);
    // Any live group has an order of its own.
    bool hasOwnChannelOrder();
    // The live lists in the provider's order ("all", the guide) follow the profile's own list: it
    // has an order of its own, or numbers channels by it.
    bool arrangesLive();
    // The provider sent these live channels now (all of them, of every group).
    void noteChannels(const QStringList& streamIds);

    // Channels numbered by their place in this list (turned on by the user), rather than by
    // their place in the list shown.
    bool ownNumbers();
    void setOwnNumbers(bool on);

    void setGroupHidden(const QString& kind, const QString& id, bool hidden);
    // Moves a group by `steps` places among the provider's groups as arranged now.
    bool moveGroup(const QString& kind, const QString& id, int steps, const QStringList& providerIds);
    void restoreGroupOrder(const QString& kind);

    // The provider sent these groups of a kind now.
    void noteGroups(const QString& kind, const QStringList& providerIds);
    // Follows a catalogue holder: each list of groups it loads is noted.
    template <class List>
    void attach(CatalogueBloc<List>& bloc, const QString& kind)
    {
        connect(&bloc, &CatalogueBlocBase::stateChanged, this, [this, &bloc, kind] {
            const auto& state = bloc.state();
            if (state.status == CatalogueStatus::Success && !state.failed) {
                noteGroups(kind, categoryIds(state.categories));
                if constexpr (std::is_same_v<List, LiveList>)
                    noteLiveChannels(state.channels);
            }
        });
    }
    static QStringList categoryIds(const CategoryList& categories);
    void noteLiveChannels(const LiveList& channels);

    // The stored choices changed behind this object's back (a backup restored): read again.
    void reload();

    // Hidden groups shown all the same (a setting).
    static bool showHidden();
    static void setShowHidden(bool show);

signals:
    void changed();  // anything: an order, a hidden group, the setting
    // What is hidden changed (the lists, rows, search and guide follow; a move does not concern them).
    void hiddenChanged();

private:
    OwnChannelList() = default;
    // The current profile's choices of a kind, read again whenever what is stored is not what
    // was read (another profile signed in, the profile removed and signed in again, a backup
    // restored).
    OwnOrder& own(const QString& kind);
    void sync();
    void load();
    void save(bool hiddenToo);

    std::string key_;
    std::optional<ordered_json> stored_;  // as read or written last
    QHash<QString, OwnOrder> groups_;
    QHash<QString, OwnOrder> channels_;  // by live group id
    bool ownNumbers_ = false;
};

}  // namespace quorvel
