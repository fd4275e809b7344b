// quorvel-demo-panel: a provider panel and server directory on 127.0.0.1 for the demo mode, the
// tests and the benchmarks.
#include "HttpServer.h"
#include "Panel.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#ifndef QUORVEL_DEMO_MEDIA_DIR
// Used when the build names no folder. It has to be a string literal, since it is pasted into
// QStringLiteral as the default of --media.
#define QUORVEL_DEMO_MEDIA_DIR ""
#endif

// Reads the options, sets up the panel and then the server. Exit code 2 stands for a bad account
// or certificate, 1 for an address that cannot be listened on; otherwise the event loop's result
// is returned.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Quorvel demo provider panel"));
    parser.addHelpOption();
    // With 0 the system chooses the port, so the real one has to be taken from the server after it
    // listens.
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: any free port)."), QStringLiteral("P"), QStringLiteral("0"));
    QCommandLineOption live(QStringLiteral("live"), QStringLiteral("Live channels."), QStringLiteral("N"), QStringLiteral("400"));
    QCommandLineOption movies(QStringLiteral("movies"), QStringLiteral("Movies."), QStringLiteral("N"), QStringLiteral("300"));
    QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Series."), QStringLiteral("N"), QStringLiteral("40"));
    QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Catalogue seed."), QStringLiteral("S"), QStringLiteral("1"));
    QCommandLineOption account(QStringLiteral("account"), QStringLiteral("Extra account USER:PASSWORD[:STATUS]."), QStringLiteral("SPEC"));
    QCommandLineOption media(QStringLiteral("media"), QStringLiteral("Folder of the demo media."), QStringLiteral("DIR"),
                             QStringLiteral(QUORVEL_DEMO_MEDIA_DIR));
    QCommandLineOption tlsCert(QStringLiteral("tls-cert"), QStringLiteral("Serve HTTPS with this PEM certificate (needs --tls-key)."),
                               QStringLiteral("FILE"));
    QCommandLineOption tlsKey(QStringLiteral("tls-key"), QStringLiteral("The PEM private key of --tls-cert."), QStringLiteral("FILE"));
    QCommandLineOption numeric(QStringLiteral("numeric-answers"),
                               QStringLiteral("Answer sign-in as widespread third-party panels do: numbers where text is expected."));
    // Another local address than loopback only for tests on a private network (a renderer in a
    // network namespace must reach the media).
    QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Local address to listen on (default 127.0.0.1)."), QStringLiteral("A"),
                               QStringLiteral("127.0.0.1"));
    QCommandLineOption serverUrl(QStringLiteral("server-url"), QStringLiteral("The server_url the sign-in answer names (tests: hostile bases)."),
                                 QStringLiteral("URL"));
    QCommandLineOption noXmltv(QStringLiteral("no-xmltv"), QStringLiteral("Offer no XMLTV guide (xmltv.php answers 404), as many panels do."));
    QCommandLineOption groups(QStringLiteral("groups"), QStringLiteral("Categories per kind (at least the named ones)."), QStringLiteral("N"),
                              QStringLiteral("0"));
    parser.addOptions({port, live, movies, series, groups, seed, account, media, tlsCert, tlsKey, numeric, address, serverUrl, noXmltv});
    // Ends the process by itself for --help and for unknown options, so the code below sees just a
    // valid command line.
    parser.process(app);

    demo::CatalogueSize size;
    // toInt() gives 0 for text that is no number, so "--live abc" asks for no channels instead of
    // stopping with an error.
    size.live = parser.value(live).toInt();
    size.movies = parser.value(movies).toInt();
    size.series = parser.value(series).toInt();
    size.groups = parser.value(groups).toInt();
    size.seed = parser.value(seed).toUInt();
    demo::Panel panel(size, parser.value(media));
    // The option may be repeated. Later entries replace earlier ones of the same name, and the
    // built-in accounts too: "demo:x:Expired" changes the demo login.
    for (const QString& spec : parser.values(account)) {
        if (!panel.addAccountSpec(spec)) {
            std::fprintf(stderr, "quorvel-demo-panel: bad --account %s (USER:PASSWORD[:STATUS])\n", spec.toLocal8Bit().constData());
            return 2;
        }
    }
    panel.setNumericAnswers(parser.isSet(numeric));
    panel.setXmltv(!parser.isSet(noXmltv));
    // Empty unless given, in which case sign-in answers carry no server_url.
    panel.setServerUrl(parser.value(serverUrl));
    // The handler refers to the panel instead of copying it, so the settings made further down
    // reach it. The panel is declared first and is therefore destroyed after the server.
    demo::HttpServer server([&panel](const demo::Request& request) { return panel.handle(request); });
    // --tls-cert alone decides on HTTPS; --tls-key without it has no effect.
    const bool secure = parser.isSet(tlsCert);
    bool listening = false;
    if (secure) {
        QSslConfiguration tls;
        if (!demo::loadTlsIdentity(parser.value(tlsCert), parser.value(tlsKey), tls)) {
            std::fprintf(stderr, "quorvel-demo-panel: cannot read the certificate %s and key %s\n",
                         parser.value(tlsCert).toLocal8Bit().constData(), parser.value(tlsKey).toLocal8Bit().constData());
            return 2;
        }
        listening = server.listenTls(quint16(parser.value(port).toUInt()), tls, QHostAddress(parser.value(address)));
    } else {
        listening = server.listen(quint16(parser.value(port).toUInt()), QHostAddress(parser.value(address)));
    }
    if (!listening) {
        std::fprintf(stderr, "quorvel-demo-panel: cannot listen on %s:%s\n", parser.value(address).toLocal8Bit().constData(),
                     parser.value(port).toLocal8Bit().constData());
        return 1;
    }
    // The addresses the panel builds need the port actually bound, known only from here on. Both
    // settings are made before exec() starts the event loop.
    panel.setPort(server.port());
    panel.setSecure(secure);
    // Names the bound port, which is how a caller that asked for port 0 learns it.
    std::printf("listening %s://%s:%u\n", secure ? "https" : "http", parser.value(address).toLocal8Bit().constData(), unsigned(server.port()));
    // Output to a pipe is buffered, so without the flush a program waiting for this line could
    // wait as long as the panel runs.
    std::fflush(stdout);
    return app.exec();
}
