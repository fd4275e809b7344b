/*
 * Casts the player's stream to a DLNA renderer and follows how it plays there. choose() starts
 * runCast(), which puts a relay in front of the stream, hands its address to the renderer and
 * starts the poller. Each poll() gives the reported state and position to the CastWatch, whose
 * verdict feeds the state and the banner. A changed source goes through runCast() again by way of
 * follow_. The network calls can outlast the controller, so the member coroutines hold a copy of
 * alive_ and check it after an await before touching members.
 */
#include "presentation/player/CastController.h"

#include "core/ErrorZone.h"
#include "helpers/DebugLog.h"
#include "helpers/Formatters.h"
#include "logic/cubits/VideoCubit.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "logic/player/PlayerSource.h"
#include "platform/dlna/DlnaService.h"
#include "platform/dlna/LocalAddress.h"
#include "platform/network/HeaderRelay.h"

#include <QCoreApplication>
#include <QPointer>

namespace quorvel {

namespace {
// Both in milliseconds. They are read when a search or a cast starts, so setTimings() does not
// alter one already running.
int searchMs = 4000;
int pollMs = 2000;

// The relay of the cast under way: it outlives the player (closing the player leaves the renderer
// playing) and goes with the next cast, a stop, or the application.
QPointer<HeaderRelay>& castRelay()
{
    // The relay is a child of the application, which may delete it first; the QPointer then reads
    // null instead of dangling.
    static QPointer<HeaderRelay> relay;
    return relay;
}

void dropCastRelay()
{
    delete castRelay().data();
    castRelay() = nullptr;
}

// Takes the device by value: the coroutine runs detached and needs its own copy after the caller
// has returned.
QCoro::Task<void> pauseOrPlay(dlna::Device device, bool resume)
{
    if (resume)
        co_await dlna::DlnaService::play(device);
    else
        co_await dlna::DlnaService::pause(device);
}
}  // namespace

void CastController::setTimings(int search, int poll)
{
    searchMs = search;
    pollMs = poll;
}

CastController::CastController(QObject* parent) : QObject(parent)
{
    // The banner is translated text, so a language change has to make the view read it again.
    connect(&Translations::instance(), &Translations::languageChanged, this, &CastController::changed);
    connect(&renderersWatch_, &dlna::RendererWatch::changed, this, &CastController::changed);
    searchPhase_.setSingleShot(true);
    connect(&searchPhase_, &QTimer::timeout, this, [this] {
        // Ends only the "searching" display; the watch goes on finding renderers until
        // stopSearch().
        searching_ = false;
        emit changed();
    });
    poller_.setInterval(pollMs);
    connect(&poller_, &QTimer::timeout, this, [this] {
        // Polls do not overlap: at 2000 ms, a renderer that takes 5 seconds to answer has the
        // ticks at 2 and 4 seconds skipped.
        if (!polling_)
            runDetached(poll());
    });
    follow_.setSingleShot(true);
    // A zero timer fires once control is back in the event loop, when the new title has been set
    // as well. Several source changes in one go lead to a single new cast.
    follow_.setInterval(0);
    connect(&follow_, &QTimer::timeout, this, [this] {
        if (!casting_ || !device_ || source_.isEmpty())
            return;
        dlna::Device device = *device_;
        runDetached(runCast(std::move(device)));
    });
}

void CastController::setSource(const QString& source)
{
    if (source == source_)
        return;
    source_ = source;
    emit changed();
    if (casting_)
        follow_.start();
}

// Clearing the flag tells suspended coroutines to leave the members alone. The shared cast state
// is reset, but neither the renderer nor the relay is stopped, so the stream keeps playing there.
CastController::~CastController()
{
    *alive_ = false;
    if (casting_)
        MyApp::instance().videoCubit().updateCastState(false);
}

QVariantList CastController::renderers() const
{
    QVariantList list;
    for (const auto& device : renderersWatch_.devices())
        list.append(QVariantMap{{QStringLiteral("name"), device.name}, {QStringLiteral("udn"), device.udn}});
    return list;
}

void CastController::search()
{
    // Searching again while the watch runs keeps the renderers found and just restarts the
    // searching phase.
    if (!renderersWatch_.running())
        renderersWatch_.start();
    searching_ = true;
    searchPhase_.start(searchMs);
    emit changed();
}

void CastController::stopSearch()
{
    renderersWatch_.stop();
    searchPhase_.stop();
    searching_ = false;
    emit changed();
}

void CastController::choose(int index)
{
    // The index refers to the order of renderers(), and is checked against the devices known now,
    // as the list may have shrunk since it was drawn.
    const std::vector<dlna::Device> devices = renderersWatch_.devices();
    if (index < 0 || size_t(index) >= devices.size() || source_.isEmpty())
        return;
    dlna::Device device = devices[size_t(index)];
    runDetached(runCast(std::move(device)));
}

QCoro::Task<void> CastController::runCast(dlna::Device device)
{
    const std::shared_ptr<bool> alive = alive_;
    QString why;
    const QString title = title_;
    // A renderer fetches the stream itself with its own headers, and providers refuse requests
    // without theirs: it is offered a relay on this machine's address towards it, for it alone,
    // which fetches the stream with the provider's headers.
    const MediaSource media = mediaSourceFor(source_);
    // The refusals up to the address check come before dropCastRelay(), so a stream that cannot be
    // cast does not take the relay away from a cast under way.
    if (!media.refusal.isEmpty()) {
        fail(media.refusal);
        co_return;
    }
    if (media.local) {
        fail(QStringLiteral("a file on this device cannot be cast"));
        co_return;
    }
    const QHostAddress renderer(device.location.host());
    const QHostAddress local = dlna::localAddressToward(renderer);
    if (local.isNull()) {
        fail(QStringLiteral("no local address reaches the renderer"));
        co_return;
    }
    dropCastRelay();
    // Owned by the application and not by this controller, as the renderer goes on fetching
    // through it after the player has closed.
    castRelay() = new HeaderRelay(local, renderer, QCoreApplication::instance());
    const QString url = castRelay()->wrapSealed(QUrl(media.location), media.headers).toString(QUrl::FullyEncoded);
    const bool ok = co_await dlna::DlnaService::castToDevice(device, url, title, &why);
    if (!*alive)
        co_return;
    if (!ok) {
        debugLine(lcPlatform(), QStringLiteral("DLNA: the cast to %1 failed: %2").arg(device.name, why));
        fail(why);
        co_return;
    }
    device_ = std::make_unique<dlna::Device>(device);
    clock_.start();
    // The watch starts at 0 together with the restarted clock: the times given to it later are
    // milliseconds since this moment.
    watch_ = std::make_unique<dlna::CastWatch>(0);
    verdict_ = dlna::CastWatch::Verdict::Starting;
    error_.clear();
    // Unknown until the first poll answers; meanwhile the banner shows no position and seekBy()
    // does nothing.
    position_ = -1;
    setCasting(true);
    poller_.setInterval(pollMs);
    poller_.start();
}

QCoro::Task<void> CastController::poll()
{
    if (!device_ || !watch_)
        co_return;
    const std::shared_ptr<bool> alive = alive_;
    polling_ = true;
    const dlna::Device device = *device_;
    const auto transport = co_await dlna::DlnaService::transportInfo(device);
    if (!*alive)
        co_return;
    const auto position = co_await dlna::DlnaService::positionInfo(device);
    if (!*alive)
        co_return;
    polling_ = false;
    // stop() may have run while the renderer was being asked. A late answer must not replace the
    // "stopped" verdict.
    if (!casting_ || !watch_)
        co_return;
    // A question that got no answer is passed on too, as an empty state or a missing position, so
    // the watch can judge silence as well.
    verdict_ = watch_->add(clock_.elapsed(), transport ? transport->state : QString(), position ? position->position : std::nullopt);
    position_ = position && position->position ? *position->position : -1;
    if (verdict_ == dlna::CastWatch::Verdict::Failed) {
        // Polling ends before the renderer is told to stop, so no further poll starts during that
        // wait. The failure is shown at once, while casting turns false only after the stop
        // request.
        poller_.stop();
        fail(QStringLiteral("the renderer could not play this stream"));
        co_await dlna::DlnaService::stopCasting(device);
        if (*alive)
            setCasting(false);
        co_return;
    }
    emit changed();
}

void CastController::togglePause()
{
    if (!device_ || !casting_)
        return;
    const dlna::Device device = *device_;
    // Goes by the verdict of the last poll, so it can lag by one interval. Anything but Paused,
    // including Starting, sends a pause.
    const bool paused = verdict_ == dlna::CastWatch::Verdict::Paused;
    runDetached(pauseOrPlay(device, paused));
    if (watch_)
        watch_->expectJump(clock_.elapsed());
}

void CastController::seekBy(int seconds)
{
    if (!device_ || !casting_ || position_ < 0)
        return;
    const dlna::Device device = *device_;
    // Stops at the beginning but has no upper limit: from 12 seconds, -30 gives 0; from 100, +30
    // gives 130.
    const double target = std::max(0.0, position_ + seconds);
    runDetached(runSeek(device, target));
}

QCoro::Task<void> CastController::runSeek(dlna::Device device, double target)
{
    const std::shared_ptr<bool> alive = alive_;
    const dlna::SoapResult result = co_await dlna::DlnaService::seek(device, target);
    if (!*alive)
        co_return;
    if (watch_)
        watch_->expectJump(clock_.elapsed());
    // Sets the error without fail(), so `failed` is not emitted and the cast goes on.
    if (!result.ok) {
        debugLine(lcPlatform(), QStringLiteral("DLNA: the renderer refused to seek: ") + result.error);
        error_ = result.error;
    }
    emit changed();
}

void CastController::stop()
{
    poller_.stop();
    if (device_) {
        // The detached request gets its own copy, because device_ is reset right below without
        // waiting for the answer.
        dlna::Device device = *device_;
        runDetached(dlna::DlnaService::stopCasting(std::move(device)));
    }
    dropCastRelay();
    device_.reset();
    watch_.reset();
    // Set before setCasting(), whose signal makes the view read the new state.
    verdict_ = dlna::CastWatch::Verdict::Stopped;
    setCasting(false);
}

// The namespace is needed: inside the class, the plain name would find this method and not the
// free function.
QString CastController::positionText() const { return position_ >= 0 ? quorvel::positionText(position_) : QString(); }

QString CastController::bannerText() const
{
    const auto& texts = Translations::instance();
    QString stateKey = QStringLiteral("cast_starting");
    switch (verdict_) {
    case dlna::CastWatch::Verdict::Playing: stateKey = QStringLiteral("cast_playing"); break;
    case dlna::CastWatch::Verdict::Paused: stateKey = QStringLiteral("cast_paused"); break;
    case dlna::CastWatch::Verdict::Stopped: stateKey = QStringLiteral("cast_stopped"); break;
    default: break;
    }
    QString line = texts.tr(QStringLiteral("casting_to")).replace(QStringLiteral("{}"), rendererName()) + QStringLiteral(" · ") + texts.tr(stateKey);
    const QString at = positionText();
    return at.isEmpty() ? line : line + QStringLiteral(" · ") + at;
}

// Stores the reason before emitting, so handlers can read it. casting_ is left as it is; ending
// the cast is up to the caller.
void CastController::fail(const QString& reason)
{
    error_ = reason;
    emit changed();
    emit failed(reason);
}

void CastController::setCasting(bool casting)
{
    casting_ = casting;
    MyApp::instance().videoCubit().updateCastState(casting);
    emit changed();
}

}  // namespace quorvel
