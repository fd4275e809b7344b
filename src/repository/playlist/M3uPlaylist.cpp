#include "repository/playlist/M3uPlaylist.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

#include <optional>

namespace quorvel::playlist {

namespace {

using Attributes = QHash<QByteArray, QByteArray>;

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// Reads `key="value" key=value ...` from `text` starting at `at`; stops at the first comma outside
// quotes (what follows is the title) and returns its place, or -1 when there is none.
qsizetype readAttributes(QByteArrayView text, qsizetype at, Attributes* out)
{
    const qsizetype size = text.size();
    while (at < size) {
        while (at < size && isSpace(text[at]))
            ++at;
        if (at >= size)
            return -1;
        if (text[at] == ',')
            return at;
        const qsizetype keyStart = at;
        while (at < size && text[at] != '=' && text[at] != ',' && !isSpace(text[at]))
            ++at;
        const QByteArrayView key = text.sliced(keyStart, at - keyStart);
        if (at >= size || text[at] != '=')
            continue;  // a word without a value: ignored
        ++at;
        QByteArrayView value;
        if (at < size && (text[at] == '"' || text[at] == '\'')) {
            const char quote = text[at++];
            const qsizetype close = text.indexOf(quote, at);
            const qsizetype end = close < 0 ? size : close;
            value = text.sliced(at, end - at);
            at = close < 0 ? size : close + 1;
        } else {
            const qsizetype valueStart = at;
            while (at < size && text[at] != ',' && !isSpace(text[at]))
                ++at;
            value = text.sliced(valueStart, at - valueStart);
        }
        out->insert(key.toByteArray().toLower(), value.toByteArray());
    }
    return -1;
}

QString text(const Attributes& attributes, const char* key) { return QString::fromUtf8(attributes.value(key)).trimmed(); }

Catchup catchupOf(const Attributes& attributes, const Catchup& fallback)
{
    Catchup catchup = fallback;
    QString mode = text(attributes, "catchup");
    if (mode.isEmpty())
        mode = text(attributes, "catchup-type");
    if (!mode.isEmpty())
        catchup.mode = mode.toLower();
    if (catchup.mode == QLatin1String("fs"))
        catchup.mode = QStringLiteral("flussonic");
    if (catchup.mode == QLatin1String("timeshift"))
        catchup.mode = QStringLiteral("shift");
    bool ok = false;
    const int days = text(attributes, "catchup-days").toInt(&ok);
    if (ok && days > 0)
        catchup.days = days;
    const QString source = text(attributes, "catchup-source");
    if (!source.isEmpty())
        catchup.source = source;
    return catchup;
}

// "address|User-Agent=x&Referer=y": the address and the headers it asks for.
QByteArrayView splitPipeHeaders(QByteArrayView line, HttpHeaders* headers)
{
    const qsizetype pipe = line.indexOf('|');
    if (pipe < 0)
        return line;
    for (const QByteArray& pair : line.sliced(pipe + 1).toByteArray().split('&')) {
        const qsizetype equals = pair.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray name = QByteArray::fromPercentEncoding(pair.left(equals)).trimmed().toLower();
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1)).trimmed();
        if (name == "user-agent")
            headers->insert("User-Agent", value);
        else if (name == "referer" || name == "referrer")
            headers->insert("Referer", value);
    }
    return line.first(pipe);
}

bool isVideoFile(const QString& path)
{
    static const QStringList kExtensions{QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("avi"), QStringLiteral("mov"),
                                         QStringLiteral("m4v"), QStringLiteral("wmv"), QStringLiteral("webm"), QStringLiteral("flv"),
                                         QStringLiteral("mpg"), QStringLiteral("mpeg")};
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > path.lastIndexOf(QLatin1Char('/')) && kExtensions.contains(path.mid(dot + 1).toLower());
}

EntryKind kindOf(const QUrl& address)
{
    const QString path = address.path();
    if (path.contains(QLatin1String("/movie/")))
        return EntryKind::Movie;
    if (path.contains(QLatin1String("/series/")))
        return EntryKind::Episode;
    return isVideoFile(path) ? EntryKind::Movie : EntryKind::Live;
}

// What identifies an entry across reloads: a panel's own stream id where the address has one (the
// account's credentials and tokens may change), else its guide id, name and group.
QString identityOf(const Entry& entry, const QUrl& address)
{
    const QString last = address.path().section(QLatin1Char('/'), -1);
    const QString stem = last.section(QLatin1Char('.'), 0, 0);
    bool numeric = !stem.isEmpty();
    for (const QChar c : stem)
        numeric = numeric && c.isDigit();
    const QString kind = QString::fromLatin1(kindName(entry.kind));
    if (numeric)
        return kind + QLatin1Char('|') + address.host() + QLatin1Char('|') + stem;
    return kind + QLatin1Char('|') + entry.guideId + QLatin1Char('|') + entry.name + QLatin1Char('|') + entry.group;
}

struct Pending {
    Attributes attributes;
    QString title;
    QString group;  // #EXTGRP
    HttpHeaders headers;  // #EXTVLCOPT
    bool described = false;
};

}  // namespace

const char* kindName(EntryKind kind)
{
    switch (kind) {
    case EntryKind::Live: return "live";
    case EntryKind::Movie: return "movie";
    case EntryKind::Episode: return "episode";
    }
    return "live";
}

bool episodeOf(const QString& name, QString* series, int* season, int* episode)
{
    static const QRegularExpression pattern(QStringLiteral("^(.*?)[\\s._-]*\\b[Ss](\\d{1,2})[\\s._-]*[Ee](\\d{1,3})(?!\\d)"));
    const auto match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    QString title = match.captured(1);
    title.replace(QLatin1Char('.'), QLatin1Char(' '));
    *series = title.trimmed();
    *season = match.captured(2).toInt();
    *episode = match.captured(3).toInt();
    return !series->isEmpty();
}

Playlist parse(const QByteArray& bytes, const QUrl& base)
{
    Playlist result;
    auto problem = [&result](const QString& line) {
        if (result.problems.size() < Playlist::kMaxProblems)
            result.problems << line;
    };
    QByteArrayView all(bytes);
    if (all.startsWith("\xEF\xBB\xBF"))
        all = all.sliced(3);
    const QByteArrayView start = all.first(std::min<qsizetype>(all.size(), 4096));
    if (start.contains('\0')) {
        result.error = QStringLiteral("this is not a text playlist");
        result.notPlaylist = true;
        return result;
    }
    const QByteArray opening = start.trimmed().first(std::min<qsizetype>(start.trimmed().size(), 15)).toByteArray().toLower();
    if (opening.startsWith("<!doctype") || opening.startsWith("<html")) {
        result.error = QStringLiteral("an HTML page came instead of the playlist");
        result.notPlaylist = true;
        return result;
    }

    QHash<QString, int> seen;  // identities, for duplicates
    Pending pending;
    int liveNumber = 0;
    qsizetype at = 0;
    int lineNumber = 0;
    bool sawHeader = false;
    while (at < all.size()) {
        qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            end = all.size();
        QByteArrayView line = all.sliced(at, end - at).trimmed();
        at = end + 1;
        ++lineNumber;
        if (line.isEmpty())
            continue;
        if (line.startsWith('#')) {
            if (line.startsWith("#EXTM3U")) {
                sawHeader = true;
                Attributes header;
                readAttributes(line, 7, &header);
                for (const char* key : {"x-tvg-url", "url-tvg"})
                    for (const QString& address : text(header, key).split(QLatin1Char(','), Qt::SkipEmptyParts))
                        if (!result.guideAddresses.contains(address.trimmed()))
                            result.guideAddresses << address.trimmed();
                result.defaultCatchup = catchupOf(header, {});
            } else if (line.startsWith("#EXTINF:")) {
                pending.attributes.clear();
                qsizetype from = 8;
                while (from < line.size() && (line[from] == '-' || line[from] == '.' || (line[from] >= '0' && line[from] <= '9')))
                    ++from;
                const qsizetype comma = readAttributes(line, from, &pending.attributes);
                pending.title = comma < 0 ? QString() : QString::fromUtf8(line.sliced(comma + 1)).trimmed();
                pending.described = true;
            } else if (line.startsWith("#EXTGRP:")) {
                pending.group = QString::fromUtf8(line.sliced(8)).trimmed();
            } else if (line.startsWith("#EXTVLCOPT:")) {
                const QByteArrayView option = line.sliced(11);
                const qsizetype equals = option.indexOf('=');
                if (equals > 0) {
                    const QByteArray name = option.first(equals).trimmed().toByteArray().toLower();
                    const QByteArray value = option.sliced(equals + 1).trimmed().toByteArray();
                    if (name == "http-user-agent")
                        pending.headers.insert("User-Agent", value);
                    else if (name == "http-referrer" || name == "http-referer")
                        pending.headers.insert("Referer", value);
                }
            }
            continue;
        }

        // An address line ends the entry described above it.
        Entry entry;
        entry.headers = pending.headers;
        const QByteArrayView addressText = splitPipeHeaders(line, &entry.headers);
        QUrl address = QUrl::fromEncoded(addressText.trimmed().toByteArray(), QUrl::TolerantMode);
        if (address.isRelative() && base.isValid())
            address = base.resolved(address);
        const QString scheme = address.scheme().toLower();
        const Attributes attributes = pending.attributes;
        const QString title = pending.title;
        const QString group = pending.group;
        const bool described = pending.described;
        pending = Pending();
        if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || address.host().isEmpty()) {
            problem(QStringLiteral("line %1: not an http or https address, left out").arg(lineNumber));
            continue;
        }
        if (!described)
            problem(QStringLiteral("line %1: an address without #EXTINF, named after it").arg(lineNumber));
        entry.address = address.toString(QUrl::FullyEncoded);
        entry.name = title.isEmpty() ? text(attributes, "tvg-name") : title;
        if (entry.name.isEmpty())
            entry.name = address.path().section(QLatin1Char('/'), -1);
        entry.group = text(attributes, "group-title");
        if (entry.group.isEmpty())
            entry.group = group;
        entry.logo = text(attributes, "tvg-logo");
        entry.guideId = text(attributes, "tvg-id");
        entry.guideName = text(attributes, "tvg-name");
        entry.guideShift = text(attributes, "tvg-shift").toDouble();
        entry.catchup = catchupOf(attributes, result.defaultCatchup);
        entry.kind = kindOf(address);
        if (entry.kind != EntryKind::Live) {
            if (episodeOf(entry.name, &entry.series, &entry.season, &entry.episode)) {
                entry.kind = EntryKind::Episode;
            } else if (entry.kind == EntryKind::Episode) {
                entry.series = entry.group.isEmpty() ? entry.name : entry.group;
                entry.season = 1;
            }
        }
        if (entry.kind == EntryKind::Live) {
            ++liveNumber;
            bool ok = false;
            const int number = text(attributes, "tvg-chno").toInt(&ok);
            entry.number = ok && number > 0 ? number : liveNumber;
        }
        const QString identity = identityOf(entry, address);
        const int count = ++seen[identity];
        entry.id = QString::fromLatin1(QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
        if (count > 1) {
            entry.id += QLatin1Char('-') + QString::number(count);
            problem(QStringLiteral("line %1: \"%2\" appears %3 times").arg(lineNumber).arg(entry.name).arg(count));
        }
        result.entries.push_back(std::move(entry));
    }
    if (!sawHeader && !result.entries.empty())
        problem(QStringLiteral("no #EXTM3U header: read as a playlist all the same"));
    if (result.entries.empty() && result.error.isEmpty())
        result.error = QStringLiteral("the playlist holds no entry that can be played");
    return result;
}

}  // namespace quorvel::playlist
