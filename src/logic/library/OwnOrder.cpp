#include "logic/library/OwnOrder.h"

#include <QJsonArray>


namespace quorvel {

QStringList OwnOrder::arrange(const QStringList& providerIds) const
{
    if (order_.isEmpty())
        return providerIds;
    const QSet<QString> present(providerIds.begin(), providerIds.end());
    QSet<QString> ordered;
    ordered.reserve(order_.size());
    for (const QString& id : order_)
        if (present.contains(id))
            ordered.insert(id);
    // Each id the user never placed goes before the one the provider puts after it (at the end
    // for the provider's last); several in a row keep the provider's order.
    QHash<QString, QString> before;  // an id -> the unplaced one just before it at the provider
    QString next;
    for (qsizetype i = providerIds.size() - 1; i >= 0; --i) {
        const QString& id = providerIds.at(i);
        if (!ordered.contains(id) && !before.contains(next))
            before.insert(next, id);
        next = id;
    }
    QStringList out;
    out.reserve(providerIds.size());
    QSet<QString> emitted;
    const auto place = [&](const QString& anchor) {
        // The chain of unplaced ids before the anchor, nearest last.
        QStringList chain;
        for (auto it = before.constFind(anchor); it != before.constEnd() && !emitted.contains(*it); it = before.constFind(*it)) {
            emitted.insert(*it);
            chain.prepend(*it);
        }
        out.append(chain);
    };
    for (const QString& id : order_) {
        if (!ordered.contains(id) || emitted.contains(id))
            continue;
        place(id);
        emitted.insert(id);
        out.append(id);
    }
    place(QString());
    return out;
}

QStringList OwnOrder::visible(const QStringList& providerIds) const
{
    QStringList out = arrange(providerIds);
    if (!hidden_.isEmpty())
        out.removeIf([this](const QString& id) { return hidden_.contains(id); });
    return out;
}

void OwnOrder::setHidden(const QString& id, bool hidden, qint64 nowMs)
{
    if (id.isEmpty())
        return;
    if (hidden) {
        hidden_.insert(id);
        lastSeenMs_.insert(id, nowMs);
    } else {
        hidden_.remove(id);
        if (!order_.contains(id))
            lastSeenMs_.remove(id);
    }
}

bool OwnOrder::move(const QString& id, int steps, const QStringList& providerIds, qint64 nowMs)
{
    QStringList arranged = arrange(providerIds);
    const qsizetype from = arranged.indexOf(id);
    if (from < 0 || steps == 0)
        return false;
    const qsizetype to = std::clamp<qsizetype>(from + steps, 0, arranged.size() - 1);
    if (to == from)
        return false;
    arranged.move(from, to);
    // What vanished keeps its place in the user's order (it may come back within 30 days):
    // it goes after the entry it followed before. One pass, however many vanished.
    const QSet<QString> present(providerIds.begin(), providerIds.end());
    QHash<QString, QStringList> after;  // a present id (empty: the start) -> the vanished run after it
    QString previous;
    for (const QString& old : std::as_const(order_)) {
        if (present.contains(old))
            previous = old;
        else
            after[previous].append(old);
    }
    QStringList merged;
    merged.reserve(arranged.size() + order_.size());
    merged.append(after.value(QString()));
    for (const QString& each : std::as_const(arranged)) {
        merged.append(each);
        if (const auto run = after.constFind(each); run != after.constEnd())
            merged.append(*run);
    }
    order_ = std::move(merged);
    for (const QString& each : arranged)
        lastSeenMs_.insert(each, nowMs);
    return true;
}

void OwnOrder::restoreOrder()
{
    for (const QString& id : std::as_const(order_))
        if (!hidden_.contains(id))
            lastSeenMs_.remove(id);
    order_.clear();
}

bool OwnOrder::noteSeen(const QStringList& providerIds, qint64 nowMs)
{
    if (providerIds.isEmpty() || empty())
        return false;
    bool changed = false;
    for (const QString& id : providerIds) {
        // Seen again: noted when the last note is an hour old, so a refresh writes little.
        auto it = lastSeenMs_.find(id);
        if (it != lastSeenMs_.end() && nowMs - *it > kNoteEveryMs) {
            *it = nowMs;
            changed = true;
        }
    }
    QStringList forgotten;
    for (auto it = lastSeenMs_.cbegin(); it != lastSeenMs_.cend(); ++it)
        if (nowMs - it.value() > kForgetAfterMs)
            forgotten.append(it.key());
    if (forgotten.isEmpty())
        return changed;
    const QSet<QString> gone(forgotten.begin(), forgotten.end());
    for (const QString& id : forgotten) {
        lastSeenMs_.remove(id);
        hidden_.remove(id);
    }
    order_.removeIf([&gone](const QString& id) { return gone.contains(id); });  // one pass
    return true;
}

QJsonObject OwnOrder::toJson() const
{
    QJsonArray hidden;
    for (const QString& id : hidden_)
        hidden.append(id);
    QJsonObject seen;
    for (auto it = lastSeenMs_.cbegin(); it != lastSeenMs_.cend(); ++it)
        seen.insert(it.key(), double(it.value()));
    return QJsonObject{{QStringLiteral("order"), QJsonArray::fromStringList(order_)},
                       {QStringLiteral("hidden"), hidden},
                       {QStringLiteral("last_seen"), seen}};
}

OwnOrder OwnOrder::fromJson(const QJsonObject& json)
{
    OwnOrder own;
    QSet<QString> inOrder;
    // No provider's list is longer: ids beyond that (a hostile backup) are not taken.
    for (const QJsonValue& id : json.value(QStringLiteral("order")).toArray())
        if (id.isString() && !id.toString().isEmpty() && !inOrder.contains(id.toString()) && own.order_.size() < kMaxIds) {
            inOrder.insert(id.toString());
            own.order_.append(id.toString());
        }
    for (const QJsonValue& id : json.value(QStringLiteral("hidden")).toArray())
        if (id.isString() && !id.toString().isEmpty() && own.hidden_.size() < kMaxIds)
            own.hidden_.insert(id.toString());
    const QJsonObject seen = json.value(QStringLiteral("last_seen")).toObject();
    for (auto it = seen.constBegin(); it != seen.constEnd(); ++it)
        if (it.value().isDouble() && (inOrder.contains(it.key()) || own.hidden_.contains(it.key())))
            own.lastSeenMs_.insert(it.key(), qint64(it.value().toDouble()));
    // Every id named is known since some time; one without a time counts from the oldest known.
    qint64 oldest = 0;
    for (auto it = own.lastSeenMs_.cbegin(); it != own.lastSeenMs_.cend(); ++it)
        oldest = oldest == 0 ? it.value() : std::min(oldest, it.value());
    for (const QString& id : std::as_const(own.order_))
        if (!own.lastSeenMs_.contains(id))
            own.lastSeenMs_.insert(id, oldest);
    for (const QString& id : std::as_const(own.hidden_))
        if (!own.lastSeenMs_.contains(id))
            own.lastSeenMs_.insert(id, oldest);
    // Times of ids no choice names are dropped.
    own.lastSeenMs_.removeIf([&](const auto& entry) { return !inOrder.contains(entry.key()) && !own.hidden_.contains(entry.key()); });
    return own;
}

}  // namespace quorvel
