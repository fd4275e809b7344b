/*
 * Holds one profile's own arrangement of groups and live channels as a working copy of a single
 * stored JSON record. Methods that read or change the choices first pass through sync, directly or
 * by way of own, which rebuilds the copy when the record or the profile key differs from the last
 * one known. A change is made on the OwnOrder concerned, then save writes the whole record and
 * emits the signals. Catalogue lists enter through noteGroups and noteLiveChannels, which refresh
 * when ids were last seen and forget those gone too long.
 */
#include "logic/library/OwnChannelList.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/SettingsStore.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"
#include "repository/models/json/JsonText.h"

#include <QJsonDocument>

#include <algorithm>

namespace quorvel {

namespace {

constexpr int kFormat = 1;

JsonContainer& library() { return Storage::container(QString::fromLatin1(Storage::kFavorites)); }

const QStringList& kinds()
{
    static const QStringList all{QStringLiteral("live"), QStringLiteral("movies"), QStringLiteral("series")};
    return all;
}

}  // namespace

OwnChannelList& OwnChannelList::instance()
{
    static OwnChannelList list;
    return list;
}

QStringList OwnChannelList::categoryIds(const CategoryList& categories)
{
    QStringList ids;
    ids.reserve(qsizetype(categories.size()));
    for (const auto& category : categories)
        ids.append(json::toQString(category.categoryId()));
    return ids;
}

bool OwnChannelList::showHidden() { return SettingsStore::readBool("show_hidden_groups", false); }

void OwnChannelList::setShowHidden(bool show)
{
    // Written before the signals, so a listener that asks showHidden at once gets the new value.
    SettingsStore::write("show_hidden_groups", show);
    emit instance().changed();
    emit instance().hiddenChanged();
}

// The record is read on every call, so another profile or a record written elsewhere is noticed
// without a signal. Nothing is emitted from here.
void OwnChannelList::sync()
{
    const std::string key = currentProfileKey("channel-list");
    std::optional<ordered_json> stored = library().read(key);
    if (key != key_ || stored != stored_) {
        key_ = key;
        stored_ = std::move(stored);
        load();
    }
}

// The reference points into groups_: a later sync may clear the hash and a look-up of another kind
// may insert into it, so use it at once and don't keep it.
OwnOrder& OwnChannelList::own(const QString& kind)
{
    sync();
    return groups_[kind];
}

// Only forgets the copy; the next sync reads the record again, at the latest when a listener asks
// for choices.
void OwnChannelList::reload()
{
    key_.clear();
    stored_.reset();
    groups_.clear();
    channels_.clear();
    ownNumbers_ = false;
    emit changed();
    emit hiddenChanged();
}

void OwnChannelList::load()
{
    groups_.clear();
    channels_.clear();
    ownNumbers_ = false;
    // With no record, or one that is not an object, the cleared state stands: no choices,
    // numbering off.
    if (!stored_ || !stored_->is_object())
        return;
    // The store holds ordered_json while OwnOrder takes QJsonObject, so the record crosses over as
    // text; save goes back the same way.
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(stored_->dump())).object();
    const QJsonObject groups = json.value(QStringLiteral("groups")).toObject();
    for (const QString& kind : kinds())
        if (groups.value(kind).isObject())
            groups_.insert(kind, OwnOrder::fromJson(groups.value(kind).toObject()));
    const QJsonObject channels = json.value(QStringLiteral("channels")).toObject();
    for (auto it = channels.constBegin(); it != channels.constEnd(); ++it)
        if (it.value().isObject() && !it.key().isEmpty())
            channels_.insert(it.key(), OwnOrder::fromJson(it.value().toObject()));
    ownNumbers_ = json.value(QStringLiteral("own_numbers")).toBool(false);
}

// Writes under key_ as the last sync left it, so callers must sync before changing anything, or
// one profile's choices could land under another's key. Pass hiddenToo when what is hidden, or the
// numbers shown, may differ.
void OwnChannelList::save(bool hiddenToo)
{
    QJsonObject groups;
    // Merely asking about a kind leaves an empty entry in groups_; those are not written.
    for (const QString& kind : kinds())
        if (const auto it = groups_.constFind(kind); it != groups_.constEnd() && !it->empty())
            groups.insert(kind, it->toJson());
    QJsonObject channels;
    for (auto it = channels_.constBegin(); it != channels_.constEnd(); ++it)
        if (!it->empty())
            channels.insert(it.key(), it->toJson());
    QJsonObject json{{QStringLiteral("format"), kFormat}, {QStringLiteral("groups"), groups}};
    if (!channels.isEmpty())
        json.insert(QStringLiteral("channels"), channels);
    if (ownNumbers_)
        json.insert(QStringLiteral("own_numbers"), true);
    // Set to exactly what is written, and before the signals, so a listener calling back in finds
    // the record unchanged and the copy is not rebuilt under it.
    stored_ = ordered_json::parse(QJsonDocument(json).toJson(QJsonDocument::Compact).toStdString());
    library().write(key_, *stored_);
    emit changed();
    if (hiddenToo)
        emit hiddenChanged();
}

QStringList OwnChannelList::groups(const QString& kind, const QStringList& providerIds, bool withHidden)
{
    const OwnOrder& choices = own(kind);
    return withHidden ? choices.arrange(providerIds) : choices.visible(providerIds);
}

bool OwnChannelList::groupHidden(const QString& kind, const QString& id) { return own(kind).isHidden(id); }
bool OwnChannelList::hasOwnGroupOrder(const QString& kind) { return own(kind).hasOwnOrder(); }
int OwnChannelList::hiddenGroupCount(const QString& kind) { return own(kind).hiddenCount(); }

HiddenGroups OwnChannelList::hiddenGroups(const QString& kind)
{
    if (showHidden())
        return {};
    return hiddenChoices(kind);
}

// The hidden channels of all live groups go into one flat list without their group, which works
// because stream ids are the provider's over its whole list.
HiddenGroups OwnChannelList::hiddenChoices(const QString& kind)
{
    const OwnOrder& choices = own(kind);
    QStringList channels;
    if (kind == QLatin1String("live"))
        for (const OwnOrder& group : std::as_const(channels_))
            channels.append(group.hiddenIds());
    if (choices.hiddenCount() == 0 && channels.isEmpty())
        return {};
    return HiddenGroups(choices.hiddenIds(), channels);
}

QHash<QString, OwnOrder> OwnChannelList::allChannelChoices()
{
    sync();
    return channels_;
}

const OwnOrder& OwnChannelList::channelChoices(const QString& groupId)
{
    sync();
    // Stands in for a group without choices, so that a look-up adds no entry to channels_.
    static const OwnOrder none;
    const auto it = channels_.constFind(groupId);
    return it == channels_.constEnd() ? none : *it;
}

void OwnChannelList::setChannelHidden(const QString& groupId, const QString& streamId, bool hidden)
{
    sync();
    // value() works on a copy: a call that changes nothing neither creates an entry nor writes.
    if (groupId.isEmpty() || channels_.value(groupId).isHidden(streamId) == hidden)
        return;
    OwnOrder& choices = channels_[groupId];
    choices.setHidden(streamId, hidden, Clock::instance().nowMs());
    if (choices.empty())
        channels_.remove(groupId);
    save(true);
}

bool OwnChannelList::moveChannel(const QString& groupId, const QString& streamId, int steps, const QStringList& providerIds)
{
    sync();
    if (groupId.isEmpty())
        return false;
    // Moved on a copy and put back only on success, so a move past either end leaves the map and
    // the record alone.
    OwnOrder choices = channels_.value(groupId);
    if (!choices.move(streamId, steps, providerIds, Clock::instance().nowMs()))
        return false;
    channels_.insert(groupId, choices);
    save(false);
    return true;
}

void OwnChannelList::restoreChannelOrder(const QString& groupId)
{
    sync();
    const auto it = channels_.find(groupId);
    if (it == channels_.end() || !it->hasOwnOrder())
        return;
    it->restoreOrder();
    // Hidden channels survive the restoring; the entry goes only when it holds nothing else.
    if (it->empty())
        channels_.erase(it);
    save(false);
}

bool OwnChannelList::hasOwnChannelOrder()
{
    sync();
    return std::any_of(channels_.cbegin(), channels_.cend(), [](const OwnOrder& group) { return group.hasOwnOrder(); });
}

bool OwnChannelList::arrangesLive() { return hasOwnGroupOrder(QStringLiteral("live")) || hasOwnChannelOrder() || ownNumbers(); }

void OwnChannelList::noteChannels(const QStringList& streamIds)
{
    sync();
    // Stream ids are the provider's over its whole list, so a channel is seen wherever it is now:
    // a group that vanished has its choices forgotten with its channels.
    bool changed = false;
    const qint64 now = Clock::instance().nowMs();
    for (auto it = channels_.begin(); it != channels_.end();) {
        // noteSeen stands first in the expression on purpose: with changed in front, the short
        // circuit would skip the groups after the first one that changed.
        changed = it->noteSeen(streamIds, now) || changed;
        it = it->empty() ? channels_.erase(it) : std::next(it);
    }
    if (changed) {
        debugLine(lcLogic(), QStringLiteral("Own channel list: the live channels brought up to date"));
        // Forgetting an id can also drop it from the hidden ones, hence the wider signal.
        save(true);
    }
}

void OwnChannelList::noteLiveChannels(const LiveList& channels)
{
    sync();
    // An empty list is not taken to mean that every channel vanished, and without choices there is
    // no need to collect the ids.
    if (channels_.isEmpty() || channels.size() == 0)
        return;
    QStringList ids;
    ids.reserve(qsizetype(channels.size()));
    for (const auto& channel : channels)
        ids.append(json::toQString(channel.streamId()));
    noteChannels(ids);
}

bool OwnChannelList::ownNumbers()
{
    sync();
    return ownNumbers_;
}

void OwnChannelList::setOwnNumbers(bool on)
{
    sync();
    if (ownNumbers_ == on)
        return;
    ownNumbers_ = on;
    save(true);  // the lists show the numbers
}

void OwnChannelList::setGroupHidden(const QString& kind, const QString& id, bool hidden)
{
    OwnOrder& choices = own(kind);
    if (choices.isHidden(id) == hidden)
        return;
    choices.setHidden(id, hidden, Clock::instance().nowMs());
    save(true);
}

bool OwnChannelList::moveGroup(const QString& kind, const QString& id, int steps, const QStringList& providerIds)
{
    if (!own(kind).move(id, steps, providerIds, Clock::instance().nowMs()))
        return false;
    save(false);
    return true;
}

void OwnChannelList::restoreGroupOrder(const QString& kind)
{
    OwnOrder& choices = own(kind);
    if (!choices.hasOwnOrder())
        return;
    choices.restoreOrder();
    // Hidden groups stay hidden, so only changed is emitted.
    save(false);
}

void OwnChannelList::noteGroups(const QString& kind, const QStringList& providerIds)
{
    if (own(kind).noteSeen(providerIds, Clock::instance().nowMs())) {
        debugLine(lcLogic(), QStringLiteral("Own channel list: the %1 groups brought up to date").arg(kind));
        save(true);
    }
}

}  // namespace quorvel
