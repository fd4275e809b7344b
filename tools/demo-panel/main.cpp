// quorvel-demo-panel: a provider panel and server directory on 127.0.0.1 for the demo mode, the
// tests and the benchmarks.
#include "HttpServer.h"
#include "Panel.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#ifndef QUORVEL_DEMO_MEDIA_DIR
#define QUORVEL_DEMO_MEDIA_DIR ""
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quorvel demo provider panel"));
    parser.addHelpOption();
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free port)."), QStringLiteral("P"), QStringLiteral("0"));
    QCommandLineOption live(QStringLiteral("live"), QStringLiteral("Live channels."), QStringLiteral("N"), QStringLiteral("60"));
    QCommandLineOption movies(QStringLiteral("movies"), QStringLiteral("Movies."), QStringLiteral("N"), QStringLiteral("300"));
    QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Series."), QStringLiteral("N"), QStringLiteral("40"));
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Catalogue seed."), QStringLiteral("S"), QStringLiteral("1"));
    QCommandLineOption account(QStringLiteral("account"), QStringLiteral("Extra account USER:PASSWORD[:STATUS]."), QStringLiteral("SPEC"));
    QCommandLineOption media(QStringLiteral("media"), QStringLiteral("Folder of the demo media."), QStringLiteral("DIR"),
                             QStringLiteral(QUORVEL_DEMO_MEDIA_DIR));
    parser.addOptions({port, live, movies, series, seed, account, media});
    parser.process(app);

    demo::CatalogueSize size;
    size.live = parser.value(live).toInt();
    size.movies = parser.value(movies).toInt();
    size.series = parser.value(series).toInt();
    size.seed = parser.value(seed).toUInt();
    demo::Panel panel(size, parser.value(media));
    for (const QString& spec : parser.values(account)) {
        if (!panel.addAccountSpec(spec)) {
            std::fprintf(stderr, "quorvel-demo-panel: bad --account %s (USER:PASSWORD[:STATUS])\n", spec.toLocal8Bit().constData());
            return 2;
        }
    }
    demo::HttpServer server([&panel](const demo::Request& request) { return panel.handle(request); });
    if (!server.listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "quorvel-demo-panel: cannot listen on 127.0.0.1:%s\n", parser.value(port).toLocal8Bit().constData());
        return 1;
    }
    panel.setPort(server.port());
    std::printf("listening http://127.0.0.1:%u\n", unsigned(server.port()));
    std::fflush(stdout);
    return app.exec();
}
