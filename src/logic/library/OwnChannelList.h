#pragma once

// The signed-in profile's own channel list: for each kind (live, movies, series) the order of its
// groups and the groups it hides (OwnOrder), kept per profile in the personal library and
// brought up to date with each catalogue the provider sends.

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
    // The groups to leave out of a kind's lists, search and rows (none while the setting shows
    // hidden groups).
    HiddenGroups hiddenGroups(const QString& kind);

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
            if (state.status == CatalogueStatus::Success && !state.failed)
                noteGroups(kind, categoryIds(state.categories));
        });
    }
    static QStringList categoryIds(const CategoryList& categories);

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
    void load();
    void save(bool hiddenToo);

    std::string key_;
    std::optional<ordered_json> stored_;  // as read or written last
    QHash<QString, OwnOrder> groups_;
};

}  // namespace quorvel
