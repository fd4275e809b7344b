// The floor the start-up benchmark measures the program against: a bare Qt Quick program that
// draws one frame, then reads the cached answers from the response cache's folder and decodes
// them as the program does. It prints "floor: done" when both are over and ends.
//
//   home-start-floor <api_cache folder>

#include "repository/api/IpTvApi.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace quorvel;

namespace {

// Every cached answer: the key line, then the body. Each is decoded as what its key names.
size_t readAndDecode(const QString& folder)
{
    size_t records = 0;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.cache")}, QDir::Files);
    for (const QFileInfo& info : files) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray key = file.readLine(64 * 1024);
        QByteArray body(file.size() - file.pos(), Qt::Uninitialized);
        if (file.read(body.data(), body.size()) != body.size())
            continue;
        if (key.contains("categories"))
            records += IpTvApi::decodeCategories(body).size();
        else if (key.contains("get_live_streams"))
            records += IpTvApi::decodeLive(body).size();
        else if (key.contains("get_vod_streams"))
            records += IpTvApi::decodeMovies(body).size();
        else if (key.contains("get_series"))
            records += IpTvApi::decodeSeries(body).size();
    }
    return records;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: home-start-floor <api_cache folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QQuickView view;
    view.setColor(Qt::black);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    // One screen with one line of text, as QML: the engine and a font are part of the floor.
    QTemporaryDir scratch;
    QFile screen(scratch.filePath(QStringLiteral("Floor.qml")));
    if (!screen.open(QIODevice::WriteOnly))
        return 1;
    screen.write("import QtQuick\nRectangle { color: \"black\"; Text { anchors.centerIn: parent; color: \"white\"; text: \"Quorvel\" } }\n");
    screen.close();
    view.setSource(QUrl::fromLocalFile(screen.fileName()));
    view.resize(1280, 720);
    bool drawn = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &app, [&] {
        if (drawn)
            return;
        drawn = true;
        QTimer::singleShot(0, &app, [&] {
            const size_t records = readAndDecode(folder);
            std::printf("floor: done (%zu records)\n", records);
            std::fflush(stdout);
            app.quit();
        });
    });
    view.show();
    return app.exec();
}
