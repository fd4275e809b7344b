#include "logic/library/OwnChannelList.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/SettingsStore.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"
#include "repository/models/json/JsonText.h"

#include <QJsonDocument>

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
    SettingsStore::write("show_hidden_groups", show);
    emit instance().changed();
    emit instance().hiddenChanged();
}

OwnOrder& OwnChannelList::own(const QString& kind)
{
    const std::string key = currentProfileKey("channel-list");
    std::optional<ordered_json> stored = library().read(key);
    if (key != key_ || stored != stored_) {
        key_ = key;
        stored_ = std::move(stored);
        load();
    }
    return groups_[kind];
}

void OwnChannelList::reload()
{
    key_.clear();
    stored_.reset();
    groups_.clear();
    emit changed();
    emit hiddenChanged();
}

void OwnChannelList::load()
{
    groups_.clear();
    if (!stored_ || !stored_->is_object())
        return;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(stored_->dump())).object();
    const QJsonObject groups = json.value(QStringLiteral("groups")).toObject();
    for (const QString& kind : kinds())
        if (groups.value(kind).isObject())
            groups_.insert(kind, OwnOrder::fromJson(groups.value(kind).toObject()));
}

void OwnChannelList::save(bool hiddenToo)
{
    QJsonObject groups;
    for (const QString& kind : kinds())
        if (const auto it = groups_.constFind(kind); it != groups_.constEnd() && !it->empty())
            groups.insert(kind, it->toJson());
    const QJsonObject json{{QStringLiteral("format"), kFormat}, {QStringLiteral("groups"), groups}};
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
    const OwnOrder& choices = own(kind);
    if (choices.hiddenCount() == 0 || showHidden())
        return {};
    return HiddenGroups(choices.hiddenIds());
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
