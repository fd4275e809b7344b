#pragma once

// A profile's own arrangement of a list the provider sends (one kind's groups, or one group's
// channels): the order the user chose and what the user hid, keyed by the ids the provider
// sends, which stay the same across refreshes while names and places change. An entry the
// provider adds appears where the provider puts it (before its neighbour there); one that
// vanished keeps the user's choice for 30 days, in case it comes back, and is forgotten then.

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

namespace quorvel {

class OwnOrder {
public:
    static constexpr qint64 kForgetAfterMs = 30LL * 24 * 60 * 60 * 1000;
    static constexpr qint64 kNoteEveryMs = 60LL * 60 * 1000;
    static constexpr qsizetype kMaxIds = 100000;  // of the order, and of the hidden ids, when read

    // The provider's ids (in its order) in the user's order, the hidden ones included.
    QStringList arrange(const QStringList& providerIds) const;
    // The same without the hidden ones.
    QStringList visible(const QStringList& providerIds) const;

    bool isHidden(const QString& id) const { return hidden_.contains(id); }
    bool hasOwnOrder() const { return !order_.isEmpty(); }
    bool empty() const { return order_.isEmpty() && hidden_.isEmpty(); }
    int hiddenCount() const { return int(hidden_.size()); }
    QStringList hiddenIds() const { return QStringList(hidden_.begin(), hidden_.end()); }

    void setHidden(const QString& id, bool hidden, qint64 nowMs);
    // Moves `id` by `steps` places (negative: earlier) among `providerIds` as arranged now; false
    // when it cannot move (unknown, or already at that end).
    bool move(const QString& id, int steps, const QStringList& providerIds, qint64 nowMs);
    void restoreOrder();

    // The provider sent these ids now: each the choices name is seen; those not seen for 30 days
    // are forgotten. An empty list (a failed load) says nothing about what vanished. True when
    // anything changed.
    bool noteSeen(const QStringList& providerIds, qint64 nowMs);

    QJsonObject toJson() const;
    // A damaged part is dropped, never trusted: ids are texts, times numbers.
    static OwnOrder fromJson(const QJsonObject& json);

    bool operator==(const OwnOrder& other) const = default;

private:
    QStringList order_;               // the user's order; empty: the provider's
    QSet<QString> hidden_;
    QHash<QString, qint64> lastSeenMs_;  // of every id the choices name
};

}  // namespace quorvel
