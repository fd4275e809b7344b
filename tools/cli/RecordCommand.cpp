/*
 * Checks the arguments, resolves the address through mediaSourceFor and hands the result to a
 * LiveRecorder. The Qt event loop then runs until the recorder emits finished, and a timer asks it
 * to stop after the requested time. The summary is read from the recorder once the loop has ended.
 * Exit codes are 2 for bad usage, 1 for a failure and 0 for a recording.
 */
#include "CliSession.h"

#include "logic/player/PlayerSource.h"
#include "logic/recording/LiveRecorder.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <iostream>

namespace quorvel::cli {

// record URL --seconds N --out FILE: records a live stream (MPEG-TS or HLS) for N seconds, then
// prints what was recorded as one JSON line. Gaps are printed as they happen.
int runRecord(const QStringList& arguments)
{
    QStringList rest = arguments;
    const QString seconds = takeOption(rest, QStringLiteral("--seconds"), QString());
    const QString out = takeOption(rest, QStringLiteral("--out"), QString());
    bool ok = false;
    const double duration = seconds.toDouble(&ok);
    // A missing --seconds lands here too: an empty text does not convert, so ok is false.
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--")) || !ok || duration <= 0 || out.isEmpty()) {
        std::cerr << "usage: quorvel-cli record URL --seconds N --out FILE\n";
        return 2;
    }
    const MediaSource source = mediaSourceFor(rest.first());
    // The local check picks the message, so a local file gets the fixed text even when refusal is
    // set.
    if (!source.refusal.isEmpty() || source.local) {
        std::cout << "error: " << (source.local ? std::string("not a network stream") : source.refusal.toStdString()) << '\n';
        return 1;
    }
    LiveRecorder recorder(QUrl(source.location), source.headers, out);
    QObject::connect(&recorder, &LiveRecorder::gap, [](const QString& why) {
        std::cout << QJsonDocument(QJsonObject{{QStringLiteral("gap"), why}}).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    });
    QObject::connect(&recorder, &LiveRecorder::finished, QCoreApplication::instance(), &QCoreApplication::quit);
    QString why;
    if (!recorder.start(&why)) {
        std::cout << "error: " << why.toStdString() << '\n';
        return 1;
    }
    // Milliseconds, fractions cut: 2.5 becomes 2500. With the recorder as context, the timer
    // cannot fire after its destruction.
    QTimer::singleShot(int(duration * 1000), &recorder, &LiveRecorder::stop);
    QCoreApplication::exec();
    // Stopped on time without a single byte: nothing was recorded, which is no success.
    const QString failure = !recorder.failure().isEmpty() || recorder.bytes() > 0
                                ? recorder.failure()
                                : QStringLiteral("nothing was received in %1 s").arg(duration);
    const QJsonObject summary{
        {QStringLiteral("file"), recorder.file()},
        {QStringLiteral("bytes"), recorder.bytes()},
        {QStringLiteral("seconds"), recorder.mediaMs() / 1000.0},
        {QStringLiteral("gaps"), recorder.gaps()},
        {QStringLiteral("joins"), recorder.joins()},
        {QStringLiteral("failure"), failure},
    };
    std::cout << QJsonDocument(summary).toJson(QJsonDocument::Compact).toStdString() << std::endl;
    // An empty failure text is the only sign of success.
    return failure.isEmpty() ? 0 : 1;
}

}  // namespace quorvel::cli
