/*
 * Decides when the signed-in profile's guide is imported and runs each import in a thread of its
 * own. A loaded catalogue starts a delay, after which maybeImport() checks the guide's age and
 * calls refresh(); that gathers sources and channels, and start() launches the thread. Progress
 * and the final report are posted back as queued calls, so the service's fields are not written
 * from the import's thread. run_ numbers the imports, so that finished() hears the current one
 * alone. restart() and refresh() pass over the age check.
 */
#include "logic/guide/GuideService.h"

#include "core/ErrorZone.h"
#include "helpers/DebugLog.h"
#include "logic/guide/GuideAddress.h"
#include "logic/guide/GuideImport.h"
#include "main/Translations.h"
#include "repository/api/IpTvApi.h"
#include "repository/guide/GuideStore.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/ProfileKey.h"
#include "repository/own/OwnProviders.h"
#include "repository/models/json/JsonText.h"
#include "repository/playlist/PlaylistCatalogue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <cmath>

namespace quorvel {

GuideService& GuideService::instance()
{
    static GuideService service;
    return service;
}

// Worked out anew on each call, so it follows a change of profile.
QString GuideService::storePath() { return guide::GuideStore::pathFor(QString::fromStdString(currentProfileKey("guide"))); }

qint64 GuideService::importedAt() const
{
    const guide::GuideStore store(storePath());
    // Text that is not a number reads as 0, the oldest possible time, so a store without this
    // entry counts as stale.
    return store.info(QStringLiteral("imported_at")).toLongLong();
}

GuideService::GuideService()
{
    delay_.setSingleShot(true);
    connect(&delay_, &QTimer::timeout, this, &GuideService::maybeImport);
}

void GuideService::attach(LiveCatyBloc& live)
{
    if (live_ == &live)
        return;
    live_ = &live;
    // An import still running at the end is given up (the guide before stays) while the
    // application's objects are still there.
    static bool registered = false;
    if (!registered) {
        registered = true;
        qAddPostRoutine([] { GuideService::instance().stop(); });
    }
    connect(&live, &CatalogueBlocBase::stateChanged, this, [this] {
        // Starting a running single-shot timer sets it back to the full delay, so a burst of state
        // changes leads to one check after the last of them.
        if (live_ && live_->state().status == CatalogueStatus::Success && !live_->state().channels.empty())
            delay_.start(startDelayMs_);
    });
}

void GuideService::stop()
{
    delay_.stop();
    // The flag is shared with the importer and atomic, as the import's thread reads it while this
    // one sets it.
    if (cancel_)
        *cancel_ = true;
    // The import ends at its next bytes, or within a tenth of a second while none come.
    if (thread_ && !thread_->wait(10000))
        debugLine(lcLogic(), QStringLiteral("Guide: the import did not end in time"));
    importing_ = false;
    // If run 4 is stopped, run_ becomes 5 and the next start takes 6, so a report of run 4 still
    // in the queue matches neither.
    ++run_;  // what the stopped import still reports is not heard
}

void GuideService::restart()
{
    // refresh() turns away while an import is marked as running, so the old one has to be stopped
    // first.
    if (importing_)
        stop();
    refresh();
}

void GuideService::maybeImport()
{
    const QString path = storePath();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A guide that failed is tried again after an hour, not at every reload of the catalogue.
    if (importing_ || now - importedAt() < kStaleSeconds || (path == lastAttempt_ && now - lastAttemptAt_ < kRetrySeconds))
        return;
    // Noted before the import begins, so an attempt counts whether it later succeeds, fails or
    // finds nothing to do.
    lastAttempt_ = path;
    lastAttemptAt_ = now;
    refresh();
}

void GuideService::refresh()
{
    const auto user = LocaleApi::getUser();
    if (importing_ || !user || !live_)
        return;
    QStringList sources = guide::importedGuideAddresses(*user);
    // Reported as an error with its signal, since no import starts that could report it.
    if (sources.isEmpty()) {
        error_ = QStringLiteral("there is no guide address");
        emit changed();
        return;
    }
    guide::GuideImporter::Options options;
    options.language = Translations::instance().language();
    options.keepFrom = QDateTime::currentSecsSinceEpoch() - kKeepPastSeconds;
    const bool playlist = user->serverId && own::isPlaylistProviderId(QString::fromStdString(*user->serverId));
    // The channels are copied into plain values here, so the import's thread never reads the live
    // catalogue.
    for (const ChannelLive& channel : live_->state().channels) {
        guide::CatalogueChannel c;
        c.streamId = json::toQString(channel.streamId());
        c.guideId = json::toQString(channel.epgChannelId());
        c.name = json::toQString(channel.name());
        if (playlist) {
            if (const auto entry = PlaylistCatalogue::instance().entry(c.streamId)) {
                c.tvgName = entry->guideName;
                // The playlist gives the shift in hours, possibly with a fraction: 5.5 becomes
                // 19800 seconds and -1 becomes -3600.
                c.shiftSeconds = qint64(std::llround(entry->guideShift * 3600.0));
            }
        }
        options.catalogue.push_back(std::move(c));
    }
    start(std::move(sources), storePath(), std::move(options));
}

void GuideService::start(QStringList sources, QString path, guide::GuideImporter::Options options)
{
    importing_ = true;
    received_ = 0;
    error_.clear();
    emit changed();
    debugLine(lcLogic(), QStringLiteral("Guide: importing %1 source(s) for %2 catalogue channels").arg(sources.size()).arg(options.catalogue.size()));

    // Each run has its own flag. Resetting a shared one could bring a cancelled import that is
    // still winding down back to life.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    options.cancelled = cancel_;
    auto* thread = new QThread;
    thread_ = thread;
    thread->setObjectName(QStringLiteral("guide import"));
    auto* worker = new QObject;
    // Moving the worker makes the slot connected to it below run in the new thread and not in this
    // one.
    worker->moveToThread(thread);
    QPointer<GuideService> self(this);
    const int run = ++run_;
    connect(thread, &QThread::started, worker, [=, sources = std::move(sources), path = std::move(path), options = std::move(options)]() mutable {
        // Runs in the import's thread, on its event loop.
        std::function<void(qint64)> progress = [self, told = qint64(0)](qint64 bytes) mutable {
            // The count starts at 0 and moves on with each word sent: a total of 700,000 bytes is
            // passed over, 1,400,000 is told, and the next word comes at 2,448,576 or later.
            if (bytes - told < 1024 * 1024)
                return;  // a word every megabyte is enough
            told = bytes;
            QMetaObject::invokeMethod(self, [self, bytes] {
                if (self) {
                    self->received_ = bytes;
                    emit self->changed();
                }
            }, Qt::QueuedConnection);
        };
        // Everything the coroutine needs is passed as a parameter, because parameters are kept in
        // its frame, while captures would belong to a lambda that is gone after the first
        // suspension.
        runDetached([](QStringList sources, QString path, guide::GuideImporter::Options options, std::function<void(qint64)> progress,
                       QPointer<GuideService> self, QThread* thread, int run) -> QCoro::Task<void> {
            guide::GuideSourceLimits limits;
            const guide::GuideImportReport report =
                co_await guide::importGuides(std::move(sources), std::move(path), std::move(options), limits, std::move(progress));
            // The report goes to the application's thread, and self and the run number are tested
            // there, on arrival, as a stop may come while the call waits in the queue.
            QMetaObject::invokeMethod(qApp, [self, report, run] {
                if (self && self->run_ == run)
                    self->finished(report);
            }, Qt::QueuedConnection);
            // Ends the thread's event loop, which the network transfer and its timer needed until
            // now.
            thread->quit();
        }(std::move(sources), std::move(path), std::move(options), std::move(progress), self, thread, run));
    });
    // The worker and the thread have no parent, so the end of the thread is what frees them both.
    connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

void GuideService::finished(const guide::GuideImportReport& report)
{
    // Cleared before the signals go out, so a slot that asks for another import is not turned
    // away.
    importing_ = false;
    // The report is kept after a failure too, with its counts up to that point.
    report_ = report;
    error_ = report.ok ? QString() : report.error;
    if (report.ok) {
        debugLine(lcLogic(), QStringLiteral("Guide: %1 programmes of %2 channels kept, %3 catalogue channels matched")
                                 .arg(report.programmesKept)
                                 .arg(report.keptChannels)
                                 .arg(report.matchedCatalogueChannels));
        emit imported();
    } else {
        debugLine(lcLogic(), QStringLiteral("Guide: not imported: ") + report.error);
    }
    emit changed();
}

}  // namespace quorvel
