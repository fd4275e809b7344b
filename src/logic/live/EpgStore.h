#pragma once

// The programme guide's data for the whole run: each channel's short EPG fetched when a screen
// shows the channel (or is about to), at most six requests at a time, kept per channel and fetched
// again only once its programmes have all ended (an empty answer is tried again after ten
// minutes). Screens say which channels they show; what they scrolled past and was not fetched yet
// is dropped from the queue, so requests stay bounded whatever the list's length.

#include "logic/live/EpgProgrammes.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace quorvel {

class EpgStore : public QObject {
    Q_OBJECT
public:
    static constexpr int kParallel = 6;
    static constexpr qint64 kEmptyRetryMs = 10 * 60 * 1000;
    // The window of a channel's programmes read from the full guide around now.
    static constexpr qint64 kGuidePastSeconds = 8 * 86400;
    static constexpr qint64 kGuideAheadSeconds = 8 * 86400;

    enum class Status { Unknown, Loading, Ready };

    static EpgStore& instance();

    // The channels a screen needs now, most needed first. Fresh cached ones are ready at once;
    // the others are queued in this order, replacing what was waiting from earlier requests.
    void request(const QStringList& streamIds);
    // Adds channels to the queue without dropping what waits (a sheet asking for one channel).
    void requestOne(const QString& streamId);

    Status status(const QString& streamId) const;
    // The channel's programmes (empty while unknown, loading, or when the panel has none).
    const std::vector<EpgProgramme>& programmes(const QString& streamId) const;
    int inFlight() const { return int(inFlight_.size()); }
    int queued() const { return int(queue_.size()); }
    // The most requests that ran at once since the last reset (for the benchmark and tests).
    int peakInFlight() const { return peak_; }
    // Requests started since the last reset.
    int started() const { return started_; }
    // A new full guide came in: what screens asked for is read again.
    void reload();
    void resetForTests();

signals:
    void updated(const QString& streamId);

private:
    struct Entry {
        std::vector<EpgProgramme> programmes;
        qint64 fetchedMs = 0;
    };
    bool fresh(const Entry& entry, qint64 nowMs) const;
    void checkOwner();
    void pump();
    QCoro::Task<void> fetch(QString streamId, quint64 generation);

    QHash<QString, Entry> cache_;
    QSet<QString> inFlight_;
    QStringList queue_;
    QString owner_;
    quint64 generation_ = 0;  // changes when the profile (and so the provider) changes
    int peak_ = 0;
    int started_ = 0;
};

}  // namespace quorvel
