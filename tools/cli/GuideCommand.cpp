/*
 * Imports one programme guide into a temporary database and reports what was kept. The options are
 * taken out of the argument list first; a playlist, if one is named, is then reduced to its live
 * channels and handed to the importer as the catalogue to match against. With --channel the
 * finished database is opened again and that channel's programmes are printed as JSON lines,
 * otherwise the import's counts are printed. Usage mistakes return 2, a failed playlist or import
 * returns 1.
 */
#include "CliSession.h"

#include "logic/guide/GuideImport.h"
#include "repository/guide/GuideStore.h"
#include "repository/playlist/M3uPlaylist.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <iostream>

namespace quorvel::cli {

namespace {

// The live channels of a playlist as the guide matches them.
std::optional<std::vector<guide::CatalogueChannel>> catalogueOf(const QString& source)
{
    QUrl base;
    QString why;
    const std::optional<QByteArray> bytes = fetchPlaylist(source, &base, &why);
    if (!bytes) {
        std::cout << "error: " << why.toStdString() << '\n';
        return std::nullopt;
    }
    // A local base is swapped for an empty one, so a playlist file's relative addresses are not
    // resolved against its folder.
    const playlist::Playlist list = playlist::parse(*bytes, base.isLocalFile() ? QUrl() : base);
    if (!list.usable()) {
        std::cout << "error: " << list.error.toStdString() << '\n';
        return std::nullopt;
    }
    std::vector<guide::CatalogueChannel> channels;
    for (size_t i = 0; i < list.size(); ++i) {
        const playlist::Entry entry = list.entry(i);
        if (entry.kind != playlist::EntryKind::Live)
            continue;
        // The entry's shift is in hours and the catalogue takes whole seconds: 5.5 becomes 19800,
        // -1.25 becomes -4500.
        channels.push_back({entry.id, entry.guideId, entry.guideName, entry.name, qint64(std::llround(entry.guideShift * 3600.0))});
    }
    return channels;
}

}  // namespace

// guide FILE|URL [--playlist FILE|URL] [--channel ID] [--days-back N] [--language L]
int runGuide(const QStringList& arguments)
{
    QStringList rest = arguments;
    const QString playlistSource = takeOption(rest, QStringLiteral("--playlist"), QString());
    const QString channel = takeOption(rest, QStringLiteral("--channel"), QString());
    const QString daysBack = takeOption(rest, QStringLiteral("--days-back"), QString());
    const QString language = takeOption(rest, QStringLiteral("--language"), QStringLiteral("en"));
    // What takeOption left must be exactly the guide's source. An option without its value stays
    // in the list and is caught here.
    if (rest.size() != 1 || rest.first().startsWith(QLatin1String("--"))) {
        std::cerr << "usage: quorvel-cli guide FILE|URL [--playlist FILE|URL] [--channel ID] [--days-back N] [--language L]\n";
        return 2;
    }
    guide::GuideImporter::Options options;
    options.language = language.toLower();
    if (!daysBack.isEmpty()) {
        bool ok = false;
        const int days = daysBack.toInt(&ok);
        if (!ok || days < 0) {
            std::cerr << "usage: --days-back N (whole days, 0 or more)\n";
            return 2;
        }
        // Counted back from this moment, not from midnight: 2 gives now minus 172800 seconds. The
        // cast comes before the multiplication, which could overflow an int for a large N.
        options.keepFrom = QDateTime::currentSecsSinceEpoch() - qint64(days) * 86400;
    }
    if (!playlistSource.isEmpty()) {
        auto catalogue = catalogueOf(playlistSource);
        if (!catalogue)
            return 1;
        options.catalogue = std::move(*catalogue);
    }

    // The directory is deleted with everything in it when this variable goes out of scope, so the
    // store has to be read before the function returns.
    QTemporaryDir store;
    const QString storePath = store.filePath(QStringLiteral("guide.sqlite"));
    QStringList sources{rest.first()};
    QString path = storePath;
    // The sources, the path and the options are moved into the call and must not be used
    // afterwards; storePath remains as the copy that the channel listing opens.
    const guide::GuideImportReport report = QCoro::waitFor(guide::importGuides(std::move(sources), std::move(path), std::move(options)));
    if (!report.ok) {
        std::cout << "error: " << report.error.toStdString() << '\n';
        return 1;
    }
    if (!channel.isEmpty()) {
        const guide::GuideStore guide(storePath);
        for (const guide::StoredProgramme& p : guide.guideChannelProgrammes(channel)) {
            const QJsonObject line{{QStringLiteral("start"), p.start},         {QStringLiteral("stop"), p.stop},
                                   {QStringLiteral("title"), p.title},         {QStringLiteral("subTitle"), p.subTitle},
                                   {QStringLiteral("description"), p.description}, {QStringLiteral("category"), p.category},
                                   {QStringLiteral("season"), p.season},       {QStringLiteral("episode"), p.episode}};
            std::cout << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() << '\n';
        }
        return 0;
    }
    std::cout << "guide channels: " << report.guideChannels << '\n';
    std::cout << "channels kept: " << report.keptChannels << '\n';
    std::cout << "programmes kept: " << report.programmesKept << '\n';
    for (auto it = report.dropped.constBegin(); it != report.dropped.constEnd(); ++it)
        std::cout << "dropped, " << it.key().toStdString() << ": " << it.value() << '\n';
    if (!playlistSource.isEmpty())
        std::cout << "catalogue channels matched: " << report.matchedCatalogueChannels << " of " << report.catalogueChannels << '\n';
    return 0;
}

}  // namespace quorvel::cli
