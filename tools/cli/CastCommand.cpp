/*
 * Finds DLNA renderers on the local network and lists them, or casts a URL to one and watches
 * whether it really plays. The command's entry point reads the arguments and blocks on a coroutine
 * whose return value becomes the exit code. Casting goes through discovery, choice of the device,
 * an optional relay, the cast itself, polling and a final stop. Results and errors go to standard
 * output as one JSON object a line; the usage text goes to standard error with code 2.
 */
#include "CliSession.h"

#include "platform/dlna/CastWatch.h"
#include "platform/dlna/DlnaService.h"
#include "platform/dlna/LocalAddress.h"
#include "platform/network/HeaderRelay.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>

namespace quorvel::cli {

namespace {

// The pause before each poll. The two requests that follow add their own time, so lines come
// slightly more than a second apart.
const std::chrono::milliseconds kPollInterval{1000};

// std::endl flushes, so a program reading through a pipe gets each line while the cast still runs.
void printLine(const QJsonObject& object) { std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl; }

// The name and udn printed here are values that --renderer accepts.
QJsonObject describe(const dlna::Device& device)
{
    return {{QStringLiteral("name"), device.name},
            {QStringLiteral("udn"), device.udn},
            {QStringLiteral("location"), device.location.toString()},
            {QStringLiteral("avTransport"), device.hasAvTransport()},
            {QStringLiteral("renderingControl"), device.hasRenderingControl()}};
}

// "--name value" options after the positional arguments.
QString option(const QStringList& arguments, const char* name, const QString& fallback = QString())
{
    // The first exact match counts. A name that is the last argument has no value after it, so the
    // fallback is used.
    const qsizetype at = arguments.indexOf(QString::fromLatin1(name));
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// Finding no device prints nothing and still returns 0. The caller's limit of 3600 s gives
// 3,600,000 ms, which fits an int.
QCoro::Task<int> discover(int seconds)
{
    const std::vector<dlna::Device> devices = co_await dlna::DlnaService::discoverDevices(seconds * 1000);
    for (const auto& device : devices)
        printLine(describe(device));
    co_return 0;
}

// Hands `url` to the renderer, prints its state and position each second for `seconds`, then
// stops it. Fails when the cast is refused or the position never moves while it says PLAYING.
QCoro::Task<int> play(QString url, QString renderer, QString title, int seconds, QString userAgent)
{
    // The search takes a fixed 3 s; `seconds` counts play time alone. The parameters are taken by
    // value so that they live in the coroutine's frame across its suspensions.
    const std::vector<dlna::Device> devices = co_await dlna::DlnaService::discoverDevices(3000);
    const dlna::Device* chosen = nullptr;
    // The match is exact and case-sensitive. The loop doesn't stop at a hit, so of two renderers
    // with the same name the last one is taken; a udn tells them apart.
    for (const auto& device : devices)
        if (device.name == renderer || device.udn == renderer || device.uuid() == renderer)
            chosen = &device;
    if (!chosen) {
        printLine({{QStringLiteral("error"), QStringLiteral("no renderer named ") + renderer}});
        co_return 1;
    }
    const dlna::Device device = *chosen;
    // A stream that needs a User-Agent goes through a relay on this machine's address towards the
    // renderer, for the renderer alone.
    std::unique_ptr<HeaderRelay> relay;
    // The relay is declared outside this block because the renderer fetches through it during the
    // whole cast. It lives until the coroutine ends, after the stop.
    if (!userAgent.isEmpty()) {
        const QHostAddress rendererAddress(device.location.host());
        const QHostAddress local = dlna::localAddressToward(rendererAddress);
        if (local.isNull()) {
            printLine({{QStringLiteral("error"), QStringLiteral("no local address reaches the renderer")}});
            co_return 1;
        }
        relay = std::make_unique<HeaderRelay>(local, rendererAddress);
        // From here on `url` is the relay's address, and that is what the renderer is given.
        url = relay->wrapSealed(QUrl(url), {{"User-Agent", userAgent.toUtf8()}}).toString(QUrl::FullyEncoded);
        printLine({{QStringLiteral("relay"), url}});
    }
    QString why;
    if (!co_await dlna::DlnaService::castToDevice(device, url, title, &why)) {
        printLine({{QStringLiteral("error"), QStringLiteral("the cast failed: ") + why}});
        co_return 1;
    }
    dlna::CastWatch watch(0);
    bool played = false;
    QElapsedTimer clock;
    clock.start();
    // The time is checked before the pause, so the last round can end after the limit. With 10 s
    // and at least a second a round, about ten lines are printed.
    while (clock.elapsed() < qint64(seconds) * 1000) {
        co_await QCoro::sleepFor(kPollInterval);
        const auto transport = co_await dlna::DlnaService::transportInfo(device);
        const auto position = co_await dlna::DlnaService::positionInfo(device);
        // A request without an answer counts as an empty state or a missing position. The watch
        // judges it, and one lost reply doesn't end the loop.
        const auto verdict = watch.add(clock.elapsed(), transport ? transport->state : QString(),
                                       position ? position->position : std::nullopt);
        // Stays true once set, so a later pause in play doesn't undo it; a final verdict of Failed
        // still does.
        played = played || verdict == dlna::CastWatch::Verdict::Playing;
        QJsonObject line{{QStringLiteral("state"), transport ? transport->state : QStringLiteral("unknown")},
                         {QStringLiteral("verdict"), dlna::verdictName(verdict)}};
        if (position && position->position)
            line.insert(QStringLiteral("position"), *position->position);
        if (position && position->duration)
            line.insert(QStringLiteral("duration"), *position->duration);
        printLine(line);
        // Leaves the loop rather than the function, so the stop below is still sent.
        if (verdict == dlna::CastWatch::Verdict::Failed)
            break;
    }
    // Sent before the outcome is judged, so a failed run also tells the renderer to stop. The
    // earlier returns come before a successful cast.
    co_await dlna::DlnaService::stopCasting(device);
    // A renderer reports PLAYING even when it cannot fetch the stream: only a moving position counts.
    if (!played || watch.verdict() == dlna::CastWatch::Verdict::Failed) {
        printLine({{QStringLiteral("error"), QStringLiteral("the renderer's position never advanced")}});
        co_return 1;
    }
    printLine({{QStringLiteral("result"), QStringLiteral("played")}});
    co_return 0;
}

}  // namespace

// cast discover [--seconds N]
// cast play URL --renderer NAME|UDN [--seconds N] [--title TEXT] [--user-agent UA]
int runCast(const QStringList& arguments)
{
    const QString verb = arguments.value(0);
    // toInt gives 0 for text that isn't a number, and the clamp makes that 1; 5000 becomes 3600.
    const int seconds = std::clamp(option(arguments, "--seconds", QStringLiteral("4")).toInt(), 1, 3600);
    if (verb == QLatin1String("discover"))
        return QCoro::waitFor(discover(seconds));
    // Without a URL or a renderer, control falls through to the usage text.
    if (verb == QLatin1String("play") && arguments.size() >= 2 && !option(arguments, "--renderer").isEmpty()) {
        const QString url = arguments.at(1);
        const QString renderer = option(arguments, "--renderer");
        const QString title = option(arguments, "--title", QStringLiteral("Quorvel"));
        // Read again because play has a default of 10 s, where discover has 4.
        const int playSeconds = std::clamp(option(arguments, "--seconds", QStringLiteral("10")).toInt(), 1, 3600);
        const QString userAgent = option(arguments, "--user-agent");
        return QCoro::waitFor(play(url, renderer, title, playSeconds, userAgent));
    }
    std::cerr << "usage: quorvel-cli cast discover [--seconds N]\n"
                 "       quorvel-cli cast play URL --renderer NAME|UDN [--seconds N] [--title TEXT] [--user-agent UA]\n";
    return 2;
}

}  // namespace quorvel::cli
