/*
 * Plays one address with a headless engine and reports what happens as JSON events, one per line.
 * runPlay reads the options, builds a PlaybackSession, connects the signals of the engine and the
 * session to lambdas that print, then starts the session and stays in Qt's event loop. The lambdas
 * share the function's local variables by reference, so these must live as long as the loop runs.
 * The stream's end, a failed reconnect and the time limit all go through finish, which sets the
 * exit code and leaves the loop.
 */
#include "CliSession.h"

#include "logic/player/PlaybackSession.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/StreamAddressPolicy.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cmath>
#include <iostream>

namespace quorvel::cli {

namespace {

// std::endl flushes after each event, so a program reading through a pipe sees it when it happens
// and not when a buffer fills.
void print(const QJsonObject& event)
{
    std::cout << QJsonDocument(event).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

// The ids listed here are of the same kind as the ones --audio and --subtitle hand to the engine.
QJsonArray tracksJson(const QList<MediaTrack>& tracks)
{
    QJsonArray list;
    for (const auto& t : tracks)
        list.append(QJsonObject{{QStringLiteral("id"), t.id}, {QStringLiteral("title"), t.title}, {QStringLiteral("language"), t.language}});
    return list;
}

}  // namespace

// Prints the backend ids, one per line, as values for the --backend option of runPlay.
int runBackends(const QStringList&)
{
    for (const QString& id : PlayerBackends::all())
        std::cout << id.toStdString() << '\n';
    return 0;
}

// play URL [--backend ID] [--live] [--start SECONDS] [--seconds N] [--audio ID] [--subtitle ID]
int runPlay(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        std::cerr << "usage: quorvel-cli play URL [--backend ID] [--live] [--start SECONDS] [--seconds N]\n";
        return 2;
    }
    openStorage();
    // The chosen backend is the default that --backend replaces. Empty audio and subtitle ids mean
    // that the engine's own selection is left alone.
    QString url = arguments[0], backend = PlayerBackends::chosen(), audio, subtitle;
    bool live = false;
    // Unset is handed to the session as it is, and so stays distinct from --start 0.
    std::optional<double> start;
    double seconds = 0;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // An option that needs a value but stands last fails its test and ends as an unknown
        // option.
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--live"))
            live = true;
        else if (a == QLatin1String("--backend") && hasValue)
            backend = arguments[++i];
        else if (a == QLatin1String("--start") && hasValue)
            start = arguments[++i].toDouble();
        else if (a == QLatin1String("--seconds") && hasValue)
            seconds = arguments[++i].toDouble();
        else if (a == QLatin1String("--audio") && hasValue)
            audio = arguments[++i];
        else if (a == QLatin1String("--subtitle") && hasValue)
            subtitle = arguments[++i];
        else {
            std::cerr << "error: unknown option " << a.toStdString() << '\n';
            return 2;
        }
    }
    // The user named this address or file: it plays whatever its scheme or folder.
    StreamAddressPolicy::allowUserTarget(url);
    EngineOptions options;
    options.headless = true;
    PlaybackSession session(PlayerBackends::create(backend, options), url, live, start);
    MediaEngine& engine = session.engine();
    int exitCode = 0;
    bool finished = false;
    // Only the first call counts: the stream's end, a failed reconnect and the timer may follow
    // one another, and the first decides the exit code and prints the single end event. `finished`
    // is set before the session is closed, so a signal raised by closing returns at once.
    auto finish = [&](int code) {
        if (finished)
            return;
        finished = true;
        exitCode = code;
        const QVariant result = session.result();
        QJsonObject end{{QStringLiteral("event"), QStringLiteral("end")}};
        // A result that is neither a string nor a list is written as an empty array.
        end.insert(QStringLiteral("result"), result.typeId() == QMetaType::QString ? QJsonValue(result.toString())
                                                                                 : QJsonValue(QJsonArray::fromVariantList(result.toList())));
        print(end);
        session.close();
        QCoreApplication::exit(code);
    };

    // Both start below any real reading, so the first position is printed: at 0 ms the difference
    // is already 2000, and second 0 is not -10.
    double lastPrinted = -10;
    qint64 lastPrintedMs = -2000;
    QObject::connect(&engine, &MediaEngine::opened, [&] { print({{QStringLiteral("event"), QStringLiteral("opened")}}); });
    QObject::connect(&engine, &MediaEngine::firstFrame, [&] {
        print({{QStringLiteral("event"), QStringLiteral("first-frame")}, {QStringLiteral("ms"), session.msSinceStart()}});
    });
    QObject::connect(&engine, &MediaEngine::positionChanged, [&](double s) {
        const qint64 now = session.msSinceStart();
        // At most one line per second, and none that repeats the last whole second. After second 4
        // was printed at 5000 ms, a position of 5.3 at 5900 ms is skipped, and 5.4 at 6000 ms
        // prints 5.
        if (now - lastPrintedMs < 1000 || std::floor(s) == lastPrinted)
            return;
        lastPrintedMs = now;
        lastPrinted = std::floor(s);
        print({{QStringLiteral("event"), QStringLiteral("position")}, {QStringLiteral("s"), std::floor(s)}});
    });
    QObject::connect(&engine, &MediaEngine::bufferingChanged, [&](bool b) {
        print({{QStringLiteral("event"), QStringLiteral("buffering")}, {QStringLiteral("value"), b}});
    });
    QObject::connect(&engine, &MediaEngine::tracksChanged, [&] {
        print({{QStringLiteral("event"), QStringLiteral("tracks")},
               {QStringLiteral("audio"), tracksJson(engine.audioTracks())},
               {QStringLiteral("subtitle"), tracksJson(engine.subtitleTracks())},
               {QStringLiteral("selectedAudio"), engine.currentAudioTrack()},
               {QStringLiteral("selectedSubtitle"), engine.currentSubtitleTrack()}});
    });
    // The tracks are chosen at the first opened signal; if it comes again, the guard leaves the
    // selection as it is. This handler is connected after the printing one, so the opened event is
    // written before the choice is made.
    bool tracksChosen = false;
    QObject::connect(&engine, &MediaEngine::opened, [&] {
        if (tracksChosen)
            return;
        tracksChosen = true;
        if (!audio.isEmpty())
            engine.setAudioTrack(audio);
        if (!subtitle.isEmpty())
            engine.setSubtitleTrack(subtitle);
    });
    QObject::connect(&engine, &MediaEngine::ended, [&] { finish(0); });
    QObject::connect(&session, &PlaybackSession::reconnectStateChanged, [&](PlayerReconnectState state) {
        print({{QStringLiteral("event"), QStringLiteral("reconnect")}, {QStringLiteral("state"), toText(state)},
               {QStringLiteral("attempt"), session.reconnect() ? session.reconnect()->attempts() : 0}});
        // Other reconnect states are just reported, and playback may still recover from them.
        if (state == PlayerReconnectState::Failed)
            finish(1);
    });
    QObject::connect(&session, &PlaybackSession::healthChanged, [&](StreamHealth h) {
        print({{QStringLiteral("event"), QStringLiteral("health")}, {QStringLiteral("value"), toText(h)}});
    });
    // Time is up: a source that never showed a picture nor played on failed, even if the engine
    // never said so.
    if (seconds > 0)
        QTimer::singleShot(int(seconds * 1000), [&] {
            if (!session.showedSomething())
                print({{QStringLiteral("event"), QStringLiteral("no-picture")}});
            finish(session.showedSomething() ? 0 : 1);
        });
    // Started after the connections are made, so signals sent from within start() reach the
    // handlers as well.
    session.start();
    QCoreApplication::exec();
    // The code that finish stored; it is still 0 if the loop was left in some other way.
    return exitCode;
}

}  // namespace quorvel::cli
