/*
 * Keeps one profile's recordings in list_ and brings them in line with the clock. tick() does the
 * steering: it asks RecordingRules::due() about each one, starts it through begin() or closes it
 * through end(), and keeps the ticker going while something is scheduled or running. recorders_
 * holds the running recorders by recording id; asking_ and pastLimitOk_ hold the ids whose
 * connection question is open or settled in favour. load() has to come first, because save()
 * writes nothing without it.
 */
#include "logic/recording/RecordingService.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "logic/cubits/DownloadCubit.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/ProviderConnections.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/RecordingLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace quorvel {

RecordingService& RecordingService::instance()
{
    static RecordingService service;
    return service;
}

RecordingService::RecordingService()
{
    ticker_.setAction([this] { tick(); });
    // Closed while the application still stands; the static service itself is destroyed only after
    // main() has returned.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &RecordingService::closeDown);
}

void RecordingService::load()
{
    std::optional<UserModel> profile = LocaleApi::getUser();
    const std::string key = RecordingLocale::keyFor(profile);
    // Loading the same profile again must not reach stopRecorders(), which would cut its running
    // recordings into further parts.
    if (loaded_ && key == profileKey_)
        return;
    // Another profile: its recordings wait, "recording", and go on as a further part when it
    // comes back within their time.
    stopRecorders();
    profile_ = std::move(profile);
    profileKey_ = key;
    list_ = RecordingLocale::read(profile_);
    // Set before tick(), whose save() would otherwise write nothing.
    loaded_ = true;
    tick();
    emit changed();
    emit listChanged();
}

void RecordingService::closeDown()
{
    ticker_.cancel();
    stopRecorders();
    // Saved before loaded_ and the list are cleared. Running records keep the state "recording",
    // which lets the next load() continue them.
    save();
    loaded_ = false;
    list_.clear();
    asking_.clear();
    pastLimitOk_.clear();
}

void RecordingService::stopRecorders()
{
    for (auto& [id, recorder] : recorders_) {
        // Without this, the finished() that stop() emits would reach end(), which marks the
        // recording done and erases from recorders_ in the middle of this loop.
        recorder->disconnect(this);
        recorder->stop();
    }
    recorders_.clear();
}

namespace {
QString newRecordingId() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }
}  // namespace

QString RecordingService::add(Recording recording)
{
    if (recording.id.isEmpty())
        recording.id = newRecordingId();
    list_.push_back(std::move(recording));
    const QString id = list_.back().id;
    // A recording whose start has passed begins here without waiting for the ticker, and save()
    // then stores the state it reached.
    tick();
    save();
    emit changed();
    emit listChanged();
    return id;
}

// The pointer leads into list_ and must not be kept across a change of the list.
const Recording* RecordingService::find(const QString& id) const
{
    for (const Recording& r : list_)
        if (r.id == id)
            return &r;
    return nullptr;
}

Recording* RecordingService::findMutable(const QString& id) { return const_cast<Recording*>(find(id)); }

QString RecordingService::recordNow(const QString& title, const QString& channel, const QString& streamId, const QString& url, qint64 untilMs)
{
    const qint64 now = Clock::instance().nowMs();
    Recording r;
    r.title = title.isEmpty() ? channel : title;
    r.channel = channel;
    r.streamId = streamId;
    r.url = url;
    r.startMs = now;
    // An end still to come gets the margin: until 21:00 with 3 minutes gives 21:03. Zero or a past
    // time gives the default length from now, with no margin.
    r.endMs = untilMs > now ? untilMs + qint64(RecordingRules::minutesAfter()) * 60000 : now + kDefaultLengthMs;
    // Started by the user now, who was asked about the connection limit where it applied.
    r.id = newRecordingId();
    // The id is made here and not left to add(), because it must be in this set before add() runs
    // tick(), which would ask the question.
    pastLimitOk_.insert(r.id);
    return add(std::move(r));
}

QString RecordingService::schedule(const QString& title, const QString& channel, const QString& streamId, const QString& url,
                                   qint64 programmeStartMs, qint64 programmeEndMs)
{
    // Scheduling the same programme twice gives back the first id. The bare programme times are
    // compared, so the margins need not match.
    if (QString kept = keptFor(streamId, programmeStartMs, programmeEndMs); !kept.isEmpty())
        return kept;
    return add(RecordingRules::scheduled(title, channel, streamId, url, programmeStartMs, programmeEndMs));
}

QString RecordingService::keptFor(const QString& streamId, qint64 fromMs, qint64 toMs) const
{
    // It keeps what is still to come of the span: from the span's start (or now, once that has
    // passed) to its end. A neighbour's recording that reaches into the span by its margins
    // does not keep it.
    const qint64 from = std::max(fromMs, Clock::instance().nowMs());
    // A recording from 19:59 to 20:33 keeps 20:00 to 20:30, but not 20:30 to 21:00. An empty
    // streamId matches nothing.
    for (const Recording& r : list_)
        if (!streamId.isEmpty() && r.streamId == streamId && r.startMs <= from && r.endMs >= toMs &&
            (r.state == Recording::State::Scheduled || r.state == Recording::State::Recording))
            return r.id;
    return {};
}

bool RecordingService::needsConnection(const QString& url)
{
    const MediaSource source = mediaSourceFor(url);
    // Asked with the resolved location and headers, the same pair begin() hands to the recorder.
    return !LiveCapture::capturing(QUrl(source.location), source.headers);
}

QString RecordingService::activeFor(const QString& streamId) const
{
    const qint64 now = Clock::instance().nowMs();
    // A span of one millisecond finds the recording whose window holds this moment, including a
    // scheduled one still waiting for the limit answer.
    return keptFor(streamId, now, now + 1);
}

void RecordingService::tick()
{
    const qint64 now = Clock::instance().nowMs();
    bool waiting = false;
    bool dirty = false;
    for (Recording& r : list_) {
        const Recording::State want = RecordingRules::due(r, now);
        if (r.state == Recording::State::Scheduled && want == Recording::State::Failed) {
            r.state = Recording::State::Failed;
            r.failure = tr("The program was not running at the recording's time");
            dirty = true;
        } else if (r.state == Recording::State::Recording && want == Recording::State::Done) {
            end(r.id, Recording::State::Done);
            dirty = true;
        } else if (want == Recording::State::Recording && !recorders_.count(r.id)) {
            // Its time has come, or it was interrupted by a closed program: a (further) part.
            // One connection more than the provider allows is asked about first.
            if (!pastLimitOk_.count(r.id) && needsConnection(r.url) && ProviderConnections::oneMorePasses()) {
                // insert() succeeds only the first time, so the question is put once and not at
                // every tick. A scheduled recording left unanswered until its end fails by the
                // first branch.
                if (asking_.insert(r.id).second)
                    emit limitQuestion(r.id);
                waiting = true;
                continue;
            }
            // Set before begin(), which overwrites it with Failed when the recorder cannot start;
            // the check below then no longer waits for it.
            r.state = Recording::State::Recording;
            begin(r);
            dirty = true;
        }
        if (r.state == Recording::State::Scheduled || r.state == Recording::State::Recording)
            waiting = true;
    }
    // What the running ones wrote so far.
    for (auto& [id, recorder] : recorders_)
        if (Recording* r = findMutable(id))
            r->bytes = bytesOnDisk(id);
    // Only changes of state are stored here; growing byte counts are announced through changed()
    // but not written at each tick.
    if (dirty)
        save();
    if (waiting)
        ticker_.start(1000);
    if (!recorders_.empty() || dirty)
        emit changed();
    if (dirty)
        emit listChanged();
}

void RecordingService::begin(Recording& r)
{
    const MediaSource source = mediaSourceFor(r.url);
    if (!source.refusal.isEmpty() || source.local) {
        r.state = Recording::State::Failed;
        r.failure = source.refusal.isEmpty() ? tr("Only a channel of the provider can be recorded") : source.refusal;
        return;
    }
    const QString folder = DownloadCubit::downloadsFolder();
    QDir().mkpath(folder);
    const QString name = RecordingRules::partFileName(r);
    auto recorder = std::make_unique<LiveRecorder>(QUrl(source.location), source.headers, QDir(folder).filePath(name));
    QString why;
    if (!recorder->start(&why)) {
        r.state = Recording::State::Failed;
        r.failure = why;
        return;
    }
    qCInfo(lcMedia).noquote() << "Recording" << r.id << "part" << r.parts.size() + 1 << "started";
    // Listed only once the file is open, so a failed start leaves no name behind.
    r.parts.append(name);
    const QString id = r.id;
    // Each recorder counts its media time from zero, so earlier parts are the base: 600000 before
    // and 30000 now gives 630000.
    const qint64 before = r.recordedMs;
    LiveRecorder* raw = recorder.get();
    // Carries the id and looks the record up each time, since a reference into list_ could dangle
    // after the list changes.
    connect(raw, &LiveRecorder::progressed, this, [this, id, raw, before] {
        if (Recording* rec = findMutable(id))
            rec->recordedMs = before + raw->mediaMs();
    });
    // The capture gave up (refused, the disk full, the stream gone for good).
    connect(raw, &LiveRecorder::finished, this, [this, id, raw] {
        const QString failure = raw->failure();
        end(id, failure.isEmpty() ? Recording::State::Done : Recording::State::Failed, failure);
        save();
        emit changed();
        emit listChanged();
    });
    recorders_[id] = std::move(recorder);
}

void RecordingService::end(const QString& id, Recording::State state, const QString& failure)
{
    if (auto it = recorders_.find(id); it != recorders_.end()) {
        std::unique_ptr<LiveRecorder> recorder = std::move(it->second);
        recorders_.erase(it);
        // Disconnected before stop(), whose finished() would otherwise call end() a second time
        // for this id.
        recorder->disconnect(this);
        recorder->stop();
        recorder.release()->deleteLater();  // it may be the one that called
    }
    if (Recording* r = findMutable(id)) {
        r->state = state;
        r->failure = failure;
        // Measured after the recorder has closed its file, and over all parts: an empty last part
        // does not fail a recording whose earlier part has bytes.
        r->bytes = bytesOnDisk(id);
        // Its time over without a single byte from the channel: nothing was recorded.
        if (state == Recording::State::Done && r->bytes == 0) {
            r->state = Recording::State::Failed;
            r->failure = tr("Nothing was received from the channel");
        }
        qCInfo(lcMedia).noquote() << "Recording" << id << "ended:" << Recording::stateName(r->state) << r->failure;
    }
}

void RecordingService::stop(const QString& id)
{
    Recording* r = findMutable(id);
    if (!r)
        return;
    if (r->state == Recording::State::Scheduled) {
        // Stopping one that has not begun cancels it, so it leaves the list.
        remove(id);
        return;
    }
    if (r->state == Recording::State::Recording) {
        // The end only ever moves back: stopped at 20:10, a window to 20:33 ends at 20:10.
        r->endMs = std::min(r->endMs, Clock::instance().nowMs());
        end(id, Recording::State::Done);
        save();
        emit changed();
        emit listChanged();
    }
}

void RecordingService::remove(const QString& id)
{
    // The order matters: the recorder must close its file before the file is removed, and
    // partPaths() needs the record still in the list.
    end(id, Recording::State::Done);
    for (const QString& path : partPaths(id))
        QFile::remove(path);
    std::erase_if(list_, [&](const Recording& r) { return r.id == id; });
    asking_.erase(id);
    pastLimitOk_.erase(id);
    save();
    emit changed();
    emit listChanged();
}

QStringList RecordingService::partPaths(const QString& id) const
{
    QStringList paths;
    if (const Recording* r = find(id))
        for (const QString& name : r->parts)
            paths.append(QDir(DownloadCubit::downloadsFolder()).filePath(name));
    return paths;
}

// Asked of the file system, so parts from earlier runs count too; a file that is gone adds 0.
qint64 RecordingService::bytesOnDisk(const QString& id) const
{
    qint64 bytes = 0;
    for (const QString& path : partPaths(id))
        bytes += QFileInfo(path).size();
    return bytes;
}

void RecordingService::answerLimit(const QString& id, bool record)
{
    // The erase is also the test: a second answer, or one for a recording that is not asking, does
    // nothing.
    if (!asking_.erase(id))
        return;
    Recording* r = findMutable(id);
    if (!r)
        return;
    if (record) {
        // Noted before tick(), which would otherwise put the same question again.
        pastLimitOk_.insert(id);
        tick();
        return;
    }
    // due() leaves Failed as it is, so the recording is not asked about again.
    r->state = Recording::State::Failed;
    r->failure = tr("Not recorded: one more connection would pass the provider's limit");
    save();
    emit changed();
    emit listChanged();
}

void RecordingService::save()
{
    // Before load() and after closeDown() the list is empty, and writing it would replace the
    // stored recordings with nothing.
    if (loaded_)
        RecordingLocale::write(profile_, list_);
}

}  // namespace quorvel
