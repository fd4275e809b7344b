/*
 * Reads an M3U playlist from the network or from disk and prints a summary of it. fetchPlaylist
 * gets the bytes and the address they came from, and the guide command uses it too. runPlaylist
 * parses the bytes, counts the entries by kind, group and series, and lists guide addresses and
 * problems. With --entries or --archive it walks the list a second time and prints one JSON object
 * per entry. A playlist that cannot be fetched or used returns 1, wrong usage returns 2.
 */
#include "CliSession.h"

#include "repository/api/HttpClient.h"
#include "repository/playlist/CatchupAddress.h"
#include "repository/playlist/M3uPlaylist.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QCoro/QCoroTask>

#include <iostream>
#include <optional>

namespace quorvel::cli {

namespace {
// 2147483648 bytes; a file of exactly this size is still accepted. The LL suffix makes the
// multiplication 64-bit, as the product is one more than a 32-bit int can hold.
constexpr qint64 kMaxPlaylistFile = 2LL * 1024 * 1024 * 1024;
}  // namespace

// Both pointers must be valid, because they are written without a test: `base` on success, `why`
// on failure. An empty file is not a failure and gives an empty array, so callers test the
// optional and not the size.
std::optional<QByteArray> fetchPlaylist(const QString& source, QUrl* base, QString* why)
{
    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        // Blocks until the answer is there. `base` then takes the answer's final address when that
        // is valid, so relative entries resolve against the place that answered and not the one
        // first asked.
        const HttpResponse response = QCoro::waitFor(HttpClient::instance().get(url, true));
        if (!response.ok()) {
            *why = QStringLiteral("the playlist could not be fetched: ") + response.error;
            return std::nullopt;
        }
        *base = response.finalUrl.isValid() ? response.finalUrl : url;
        return response.body;
    }
    const QString path = url.isLocalFile() ? url.toLocalFile() : source;
    QFile file(path);
    // The size is tested before opening, so a file over the limit is refused without being read. A
    // missing file has size 0, passes that test and fails at open.
    if (QFileInfo(path).size() > kMaxPlaylistFile || !file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the playlist file cannot be read: ") + path;
        return std::nullopt;
    }
    *base = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    return file.readAll();
}

// playlist URL|FILE [--entries] [--archive START MINUTES]
int runPlaylist(const QStringList& arguments)
{
    QStringList rest = arguments;
    // Removed wherever it stands, even when repeated, so it does not count towards the single
    // source expected below.
    const bool entries = rest.removeAll(QStringLiteral("--entries")) > 0;
    std::optional<std::pair<qint64, int>> archive;
    if (const qsizetype at = rest.indexOf(QStringLiteral("--archive")); at >= 0) {
        bool startOk = false, minutesOk = false;
        // value() gives an empty string past the end of the list, and that does not convert.
        // "--archive 1700000000" without minutes therefore ends in the usage message.
        const qint64 start = rest.value(at + 1).toLongLong(&startOk);
        const int minutes = rest.value(at + 2).toInt(&minutesOk);
        if (!startOk || !minutesOk) {
            std::cerr << "usage: --archive START MINUTES (START in UTC seconds)\n";
            return 2;
        }
        archive = std::pair{start, minutes};
        // The option and its two numbers leave together; only the source may remain.
        rest.remove(at, 3);
    }
    if (rest.size() != 1) {
        std::cerr << "usage: quorvel-cli playlist URL|FILE [--entries] [--archive START MINUTES]\n";
        return 2;
    }
    QUrl base;
    QString why;
    const std::optional<QByteArray> bytes = fetchPlaylist(rest.first(), &base, &why);
    if (!bytes) {
        std::cout << "error: " << why.toStdString() << '\n';
        return 1;
    }
    // A file's relative addresses have nothing to resolve against on the network.
    const playlist::Playlist list = playlist::parse(*bytes, base.isLocalFile() ? QUrl() : base);
    if (!list.usable()) {
        std::cout << "error: " << list.error.toStdString() << '\n';
        for (const QString& problem : list.problems)
            std::cout << "problem: " << problem.toStdString() << '\n';
        return 1;
    }
    QMap<QString, QMap<QString, int>> groups;  // group → kind → count
    QMap<QString, int> kinds;
    // Keyed by series name, so its size is the number of different series: ten episodes of two
    // series give 2.
    QMap<QString, int> series;
    for (size_t i = 0; i < list.size(); ++i) {
        const playlist::Entry entry = list.entry(i);
        const QString kind = QString::fromLatin1(playlist::kindName(entry.kind));
        // operator[] inserts a zero for a key that is not there yet, so the first entry of a kind
        // counts as 1.
        ++kinds[kind];
        ++groups[entry.group][kind];
        if (entry.kind == playlist::EntryKind::Episode)
            ++series[entry.series];
    }
    std::cout << "entries: " << list.size() << " (live " << kinds.value(QStringLiteral("live")) << ", movies "
              << kinds.value(QStringLiteral("movie")) << ", episodes " << kinds.value(QStringLiteral("episode")) << " in " << series.size()
              << " series)\n";
    // QMap iterates in key order, so groups are printed sorted by name, and the kinds within each
    // group as well.
    for (auto group = groups.cbegin(); group != groups.cend(); ++group)
        for (auto kind = group->cbegin(); kind != group->cend(); ++kind)
            std::cout << "group \"" << group.key().toStdString() << "\": " << kind.key().toStdString() << ' ' << kind.value() << '\n';
    for (const QString& guide : list.guideAddresses)
        std::cout << "guide: " << guide.toStdString() << '\n';
    for (const QString& problem : list.problems)
        std::cout << "problem: " << problem.toStdString() << '\n';
    // --archive prints the entries even without --entries, since the archive address is a field of
    // an entry's line.
    if (entries || archive) {
        // Taken once, so that all archive addresses are worked out against the same moment.
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (size_t i = 0; i < list.size(); ++i) {
            const playlist::Entry entry = list.entry(i);
            QJsonObject headers;
            for (auto it = entry.headers.cbegin(); it != entry.headers.cend(); ++it)
                headers.insert(QString::fromLatin1(it.key()), QString::fromUtf8(it.value()));
            QJsonObject line{{QStringLiteral("id"), entry.id},
                             {QStringLiteral("name"), entry.name},
                             {QStringLiteral("group"), entry.group},
                             {QStringLiteral("kind"), QString::fromLatin1(playlist::kindName(entry.kind))},
                             {QStringLiteral("number"), entry.number},
                             {QStringLiteral("guideId"), entry.guideId},
                             {QStringLiteral("address"), entry.address},
                             {QStringLiteral("headers"), headers}};
            if (entry.kind == playlist::EntryKind::Episode) {
                line.insert(QStringLiteral("series"), entry.series);
                line.insert(QStringLiteral("season"), entry.season);
                line.insert(QStringLiteral("episode"), entry.episode);
            }
            if (archive) {
                const auto address = playlist::archiveAddress(entry, archive->first, archive->second, now);
                // An entry without an archive address keeps the key with a JSON null, so a reader
                // can tell "asked for, none there" from "not asked for".
                line.insert(QStringLiteral("archive"), address ? QJsonValue(*address) : QJsonValue());
            }
            std::cout << QJsonDocument(line).toJson(QJsonDocument::Compact).toStdString() << '\n';
        }
    }
    return 0;
}

}  // namespace quorvel::cli
