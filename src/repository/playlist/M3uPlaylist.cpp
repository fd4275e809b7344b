/*
 * Reads an M3U playlist into compact entries and finds them again by id. parse turns away what
 * can't be a playlist, stores the bytes and lets a Reader walk them line by line: description
 * lines gather in pending_, and the next address line makes an entry from them. Entries hold
 * offsets, not strings, into the stored bytes or into a second buffer for text that had to be
 * made. After the last line the identities are sorted, which numbers repeated entries and leaves
 * the index that indexOf searches. Playlist::entry then copies one entry out into ordinary
 * strings.
 */
#include "repository/playlist/M3uPlaylist.h"

#include "repository/api/WebAddress.h"

#include "repository/guide/XmltvTime.h"

#include <QCryptographicHash>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace quorvel::playlist {

namespace {

// Set in a span's place when the text lies in own_ instead of bytes_. That leaves 31 bits for the
// offset, which is why parse refuses input of this size or more.
constexpr quint32 kOwnBit = 0x8000'0000u;

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes of non-ASCII UTF-8 letters count as neither word characters nor digits here, whatever the
// locale.
bool isWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isSeparator(char c) { return isBlank(c) || c == '.' || c == '_' || c == '-'; }

bool sameKey(QByteArrayView key, const char* name)
{
    // The lengths are compared first: the key is a view into a line and has no terminating zero.
    // Case doesn't matter.
    const qsizetype size = qsizetype(std::strlen(name));
    return key.size() == size && qstrnicmp(key.data(), name, size) == 0;
}

// The attributes a playlist line may carry that the program reads; the last of a name counts.
struct Attributes {
    // These are views into the line that was read, so they hold only as long as the bytes behind
    // it stay in place.
    QByteArrayView tvgId, tvgName, tvgLogo, tvgChno, tvgShift, groupTitle;
    QByteArrayView catchup, catchupType, catchupDays, catchupSource, guideUrl, urlTvg;

    void set(QByteArrayView key, QByteArrayView value)
    {
        static constexpr std::pair<const char*, QByteArrayView Attributes::*> kNames[] = {
            {"tvg-id", &Attributes::tvgId},           {"tvg-name", &Attributes::tvgName},
            {"tvg-logo", &Attributes::tvgLogo},       {"tvg-chno", &Attributes::tvgChno},
            {"tvg-shift", &Attributes::tvgShift},     {"group-title", &Attributes::groupTitle},
            {"catchup", &Attributes::catchup},        {"catchup-type", &Attributes::catchupType},
            {"catchup-days", &Attributes::catchupDays}, {"catchup-source", &Attributes::catchupSource},
            {"x-tvg-url", &Attributes::guideUrl},     {"url-tvg", &Attributes::urlTvg},
        };
        for (const auto& [name, member] : kNames)
            if (sameKey(key, name)) {
                this->*member = value.trimmed();
                return;
            }
    }
};

// Reads `key="value" key=value ...` from `text` starting at `at`; stops at the first comma outside
// quotes (what follows is the title) and returns its place, or -1 when there is none.
qsizetype readAttributes(QByteArrayView text, qsizetype at, Attributes* out)
{
    // Quotes protect commas: in `group-title="News, World",BBC` the place returned is that of the
    // comma before BBC. Every turn moves `at` forward, also for a lone '=', which is read as an
    // empty key and matches no name.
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
            // A quote that is not closed takes the rest of the line as its value; no comma is
            // found then, so the entry gets no title from this line.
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
        out->set(key, value);
    }
    return -1;
}

// The whole text has to be the number: "12a", "+5", " 5" and values too large for an int give
// none, while "-3" and "007" are read.
std::optional<int> integerOf(QByteArrayView text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || text.isEmpty())
        return std::nullopt;
    return value;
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
        // Decoding comes after the splitting, so an encoded "%26" or "%3D" inside a user agent
        // can't be taken for a separator.
        const QByteArray name = QByteArray::fromPercentEncoding(pair.left(equals)).trimmed().toLower();
        const QByteArray value = QByteArray::fromPercentEncoding(pair.mid(equals + 1)).trimmed();
        if (name == "user-agent")
            headers->insert("User-Agent", value);
        else if (name == "referer" || name == "referrer")
            headers->insert("Referer", value);
    }
    return line.first(pipe);
}

bool isVideoFile(QByteArrayView path)
{
    static constexpr const char* kExtensions[] = {"mp4", "mkv", "avi", "mov", "m4v", "wmv", "webm", "flv", "mpg", "mpeg"};
    // A dot before the last slash belongs to a folder: "/v1.2/stream" has no extension.
    const qsizetype dot = path.lastIndexOf('.');
    if (dot < 0 || dot < path.lastIndexOf('/'))
        return false;
    const QByteArrayView extension = path.sliced(dot + 1);
    return std::any_of(std::begin(kExtensions), std::end(kExtensions), [&](const char* known) { return sameKey(extension, known); });
}

// A first guess from the path alone, where the folder counts before the extension. readEntry may
// still turn a movie into an episode when its name carries an episode mark.
EntryKind kindOf(QByteArrayView path)
{
    if (path.contains("/movie/"))
        return EntryKind::Movie;
    if (path.contains("/series/"))
        return EntryKind::Episode;
    return isVideoFile(path) ? EntryKind::Movie : EntryKind::Live;
}

// An absolute http(s) address in the plain form most playlists use: lower-case scheme and host, an
// optional port, and only characters that need no encoding. Such an address is kept as it stands;
// any other goes through the full URL reading.
bool isPlainAddress(QByteArrayView text, QByteArrayView* host, QByteArrayView* path)
{
    qsizetype at;
    if (text.startsWith("http://"))
        at = 7;
    else if (text.startsWith("https://"))
        at = 8;
    else
        return false;
    // '%' and '@' are not in the list, so encoded addresses and those with a user name before the
    // host take the full reading.
    for (const char c : text) {
        const bool plain = isWordChar(c) || c == '-' || c == '.' || c == '~' || c == '/' || c == ':' || c == '?' || c == '=' || c == '&';
        if (!plain)
            return false;
    }
    const qsizetype hostStart = at;
    while (at < text.size() && ((text[at] >= 'a' && text[at] <= 'z') || isDigit(text[at]) || text[at] == '.' || text[at] == '-'))
        ++at;
    if (at == hostStart)
        return false;
    *host = text.sliced(hostStart, at - hostStart);
    if (at < text.size() && text[at] == ':') {
        const qsizetype portStart = ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        // A colon without digits gives no number and is refused here too.
        const auto port = integerOf(text.sliced(portStart, at - portStart));
        if (!port || *port > 65535)
            return false;
    }
    // Reached with something else when the host stopped at a character it may not hold here, such
    // as a capital letter.
    if (at < text.size() && text[at] != '/' && text[at] != '?')
        return false;
    const qsizetype query = text.indexOf('?', at);
    *path = text.sliced(at, (query < 0 ? text.size() : query) - at);
    return true;
}

// The leftmost "S01 E02" of a name (ASCII word boundary before the S, one or two season digits,
// separators, one to three episode digits not followed by another): the place of the S, the
// numbers; -1 when there is none.
qsizetype findEpisodeMark(QByteArrayView name, int* season, int* episode)
{
    // "Dark S01 E02" gives place 5, season 1, episode 2. A failed candidate only moves the search
    // on to the next S. The two numbers are left untouched when nothing is found.
    for (qsizetype s = 0; s < name.size(); ++s) {
        if ((name[s] != 'S' && name[s] != 's') || (s > 0 && isWordChar(name[s - 1])))
            continue;
        qsizetype at = s + 1;
        const qsizetype seasonStart = at;
        while (at < name.size() && isDigit(name[at]))
            ++at;
        const qsizetype seasonDigits = at - seasonStart;
        if (seasonDigits < 1 || seasonDigits > 2)
            continue;
        while (at < name.size() && isSeparator(name[at]))
            ++at;
        if (at >= name.size() || (name[at] != 'E' && name[at] != 'e'))
            continue;
        const qsizetype episodeStart = ++at;
        while (at < name.size() && isDigit(name[at]))
            ++at;
        const qsizetype episodeDigits = at - episodeStart;
        // All digits were counted above, so "S01E1234" is no mark rather than episode 123.
        if (episodeDigits < 1 || episodeDigits > 3)
            continue;
        *season = integerOf(name.sliced(seasonStart, seasonDigits)).value_or(0);
        *episode = integerOf(name.sliced(episodeStart, episodeDigits)).value_or(0);
        return s;
    }
    return -1;
}

// The series' name: what comes before the mark, without the separators that lead to it.
QByteArrayView seriesPart(QByteArrayView name, qsizetype mark)
{
    // "Dark - S01E02" leaves "Dark"; a name that begins with its mark leaves nothing.
    qsizetype end = mark;
    while (end > 0 && isSeparator(name[end - 1]))
        --end;
    return name.first(end);
}

}  // namespace

// Turns the bytes into stored entries; one reading a playlist.
class Reader {
public:
    // out.bytes_ must be set before read() and stay unchanged while it runs: the pending views
    // point into it and the spans are measured from its start.
    Reader(Playlist& out, const QUrl& base) : out_(out), base_(base) {}

    void read();

private:
    // What the lines since the last address have said about the next one.
    struct Pending {
        Attributes attributes;
        QByteArrayView title;
        QByteArrayView group;  // #EXTGRP
        HttpHeaders headers;   // #EXTVLCOPT
        bool described = false;
    };

    // The view must lie in bytes_, or the difference of the two pointers means nothing; use own()
    // for text that was made. An empty view may point nowhere and becomes a span of size zero.
    TextSpan span(QByteArrayView view) const
    {
        const char* start = out_.bytes_.constData();
        if (view.isEmpty())
            return {};
        return {quint32(view.data() - start), quint32(view.size())};
    }
    // The view lies in the playlist's own bytes (a span of them can name it).
    bool within(QByteArrayView view) const
    {
        const char* start = out_.bytes_.constData();
        return view.isEmpty() || (view.data() >= start && view.data() + view.size() <= start + out_.bytes_.size());
    }
    // Copies the text behind what own_ already holds. With 40 bytes there, 12 new ones get the
    // place 0x80000028 and the size 12. Since places are offsets, own_ may move when it grows.
    TextSpan own(QByteArrayView text)
    {
        if (text.isEmpty())
            return {};
        const TextSpan made{quint32(out_.own_.size()) | kOwnBit, quint32(text.size())};
        out_.own_.append(text);
        return made;
    }
    // Further problems are dropped once the limit is reached, so a badly broken playlist can't
    // grow the list without end.
    void problem(const QString& line)
    {
        if (out_.problems.size() < Playlist::kMaxProblems)
            out_.problems << line;
    }
    // Entries keep their mode as one byte into a shared list of names. 0 stands for no mode and is
    // also the answer once the list is full.
    quint8 modeIndex(QByteArrayView mode)
    {
        // archiveAddress compares modes exactly and in lower case, so case and the two short forms
        // are settled here.
        QString text = QString::fromUtf8(mode).toLower();
        if (text.isEmpty())
            return 0;
        if (text == QLatin1String("fs"))
            text = QStringLiteral("flussonic");
        else if (text == QLatin1String("timeshift"))
            text = QStringLiteral("shift");
        qsizetype at = out_.modes_.indexOf(text);
        if (at < 0) {
            if (out_.modes_.size() >= 255)
                return 0;
            out_.modes_ << text;
            at = out_.modes_.size() - 1;
        }
        return quint8(at);
    }
    void readHeader(QByteArrayView line);
    void readEntry(QByteArrayView line, int lineNumber);

    Playlist& out_;
    QUrl base_;
    Pending pending_;
    // The header line's catch-up, which entries without their own take.
    quint8 headerMode_ = 0;
    quint16 headerDays_ = 0;
    float headerShift_ = 0;  // the header's "tvg-shift": every entry's unless it gives its own
    // A view into the playlist's bytes like the others, so span() can name it for each entry that
    // inherits it.
    QByteArrayView headerSource_;
    int liveNumber_ = 0;
};

void Reader::readHeader(QByteArrayView line)
{
    Attributes header;
    // 7 is the length of "#EXTM3U". Reading ends at a comma outside quotes; a list of several
    // guides therefore has to be quoted.
    readAttributes(line, 7, &header);
    // The guides a playlist names are web addresses: a playlist from the net never makes the
    // program open a file of this machine (or a share of another one).
    QSet<QString> named(out_.guideAddresses.begin(), out_.guideAddresses.end());
    for (const QByteArrayView list : {header.guideUrl, header.urlTvg})
        for (const QString& piece : QString::fromUtf8(list).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString address = piece.trimmed();
            // Leaves the inner loop only; the second list then stops at its first piece in the
            // same way.
            if (out_.guideAddresses.size() >= Playlist::kMaxGuideAddresses)
                break;
            if (!isWebAddress(address) || named.contains(address))
                continue;
            named.insert(address);
            out_.guideAddresses << address;
        }
    // "catchup" counts before "catchup-type". Entries take these header values as they are read,
    // so a header line has no effect on the entries above it.
    headerMode_ = modeIndex(header.catchup.isEmpty() ? header.catchupType : header.catchup);
    // Zero, negative and unreadable days are ignored; large ones are cut to 65535, because the
    // field has 16 bits.
    if (const auto days = integerOf(header.catchupDays); days && *days > 0)
        headerDays_ = quint16(std::min(*days, 65535));
    if (!header.catchupSource.isEmpty())
        headerSource_ = header.catchupSource;
    // The shift comes in seconds and is stored in hours: 5400 becomes 1.5.
    if (const auto shift = guide::parseShiftHours(header.tvgShift))
        headerShift_ = float(double(*shift) / 3600.0);
    out_.defaultCatchup = {out_.modes_.at(headerMode_), headerDays_, QString::fromUtf8(headerSource_)};
}

void Reader::readEntry(QByteArrayView line, int lineNumber)
{
    // Taken and cleared before anything can fail: when this address is refused, its title and
    // headers go with it instead of ending up on the next address.
    const Pending pending = std::exchange(pending_, Pending());
    const Attributes& attributes = pending.attributes;
    HttpHeaders headers = pending.headers;
    const QByteArrayView addressText = splitPipeHeaders(line, &headers).trimmed();

    StoredEntry entry;
    QByteArrayView host, path;
    // host and path may point into these two, and are needed down to the identity, so they have to
    // live as long as the function.
    QByteArray madeHost, madePath;  // of an address that went through the full reading
    if (isPlainAddress(addressText, &host, &path)) {
        entry.address = span(addressText);
    } else {
        // A relative address is completed from the playlist's own address when there is one;
        // without it, the check below refuses it for its missing scheme.
        QUrl address = QUrl::fromEncoded(addressText.toByteArray(), QUrl::TolerantMode);
        if (address.isRelative() && base_.isValid())
            address = base_.resolved(address);
        const QString scheme = address.scheme().toLower();
        if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || address.host().isEmpty()) {
            problem(QStringLiteral("line %1: not an http or https address, left out").arg(lineNumber));
            return;
        }
        entry.address = own(address.toString(QUrl::FullyEncoded).toUtf8());
        // host() and path() come decoded, so an entry named after "My%20Film.mp4" reads "My
        // Film.mp4".
        madeHost = address.host().toUtf8();
        madePath = address.path().toUtf8();
        host = madeHost;
        path = madePath;
    }
    if (!pending.described)
        problem(QStringLiteral("line %1: an address without #EXTINF, named after it").arg(lineNumber));

    QByteArrayView name = pending.title.isEmpty() ? attributes.tvgName : pending.title;
    QByteArray madeName;
    if (name.isEmpty()) {
        // Named after the address' last part.
        name = path.sliced(path.lastIndexOf('/') + 1);
        // An empty madePath means that the path still lies in the playlist's bytes, where a span
        // can name it. If an address read in full has no path, the name is empty too, and span()
        // handles that.
        if (madePath.isEmpty()) {
            entry.name = span(name);
        } else {
            madeName = name.toByteArray();
            name = madeName;
            entry.name = own(madeName);
        }
    } else {
        entry.name = span(name);
    }
    // The entry's own attribute counts before an #EXTGRP line.
    const QByteArrayView group = attributes.groupTitle.isEmpty() ? pending.group : attributes.groupTitle;
    entry.group = span(group);
    entry.logo = span(attributes.tvgLogo);
    entry.guideId = span(attributes.tvgId);
    entry.guideName = span(attributes.tvgName);
    entry.guideShift = headerShift_;
    // The entry's own shift replaces the header's; the two are not added.
    if (const auto shift = guide::parseShiftHours(attributes.tvgShift))
        entry.guideShift = float(double(*shift) / 3600.0);
    entry.catchupMode = attributes.catchup.isEmpty() && attributes.catchupType.isEmpty()
                            ? headerMode_
                            : modeIndex(attributes.catchup.isEmpty() ? attributes.catchupType : attributes.catchup);
    // Mode, days and source are inherited one by one: an entry that names its own mode still takes
    // the header's days and source when it gives none.
    entry.catchupDays = headerDays_;
    if (const auto days = integerOf(attributes.catchupDays); days && *days > 0)
        entry.catchupDays = quint16(std::min(*days, 65535));
    entry.catchupSource = span(attributes.catchupSource.isEmpty() ? headerSource_ : attributes.catchupSource);
    if (!headers.isEmpty()) {
        // The place is noted before the push, so it is that of the new element. Entries without
        // headers take up no room in this list.
        entry.headers = qint32(out_.headers_.size());
        out_.headers_.push_back(std::move(headers));
    }

    entry.kind = kindOf(path);
    // Live channels are left out, so a channel whose name happens to hold "S01E02" stays a
    // channel.
    if (entry.kind != EntryKind::Live) {
        int season = 0, episode = 0;
        const qsizetype mark = findEpisodeMark(name, &season, &episode);
        QByteArrayView series = mark < 0 ? QByteArrayView() : seriesPart(name, mark);
        // Names written with dots get spaces: "The.Show.S01E02" belongs to "The Show". That text
        // stands nowhere in the playlist, so it has to be stored as own text.
        if (series.contains('.')) {
            const QByteArray spaced = series.toByteArray().replace('.', ' ').trimmed();
            series = {};
            if (!spaced.isEmpty())
                entry.series = own(spaced);
        } else {
            series = series.trimmed();
            // The name may be a copy made above (an address read in full): then so is the series.
            entry.series = within(series) ? span(series) : own(series);
        }
        // A mark with a name before it makes an episode of any file, also of one under "/movie/".
        // The mark allows two season digits and three episode digits, so both numbers fit their
        // fields.
        if (entry.series.size > 0) {
            entry.kind = EntryKind::Episode;
            entry.season = quint8(season);
            entry.episode = quint16(episode);
        } else if (entry.kind == EntryKind::Episode) {
            // Under "/series/" but without a usable mark: the group serves as the series, or else
            // the entry's own name, and everything goes into season 1.
            entry.series = group.isEmpty() ? entry.name : entry.group;
            entry.season = 1;
        }
    }
    if (entry.kind == EntryKind::Live) {
        // Counts channels with a number of their own as well, so the fallback is the place among
        // the live channels: the third one gets 3.
        ++liveNumber_;
        const auto number = integerOf(attributes.tvgChno);
        entry.number = number && *number > 0 ? quint32(*number) : quint32(liveNumber_);
    }

    // What identifies an entry across reloads: a panel's own stream id where the address has one
    // (the account's credentials and tokens may change), else its guide id, name and group.
    const QByteArrayView last = path.sliced(path.lastIndexOf('/') + 1);
    // Cut at the first dot, so "42.ts" and "42.m3u8" give the same stem.
    const QByteArrayView stem = last.first(last.indexOf('.') < 0 ? last.size() : last.indexOf('.'));
    const bool numeric = !stem.isEmpty() && std::all_of(stem.begin(), stem.end(), isDigit);
    QByteArray identity = kindName(entry.kind);
    identity += '|';
    if (numeric) {
        identity.append(host);
        identity += '|';
        identity.append(stem);
    } else {
        identity.append(attributes.tvgId);
        identity += '|';
        identity.append(name);
        identity += '|';
        identity.append(group);
    }
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha1);
    // The first six bytes of the hash make 48 bits, which id() writes as 12 hex digits. In a
    // 64-bit key that leaves 16 bits for the appearance.
    for (int i = 0; i < 6; ++i)
        entry.idHash = (entry.idHash << 8) | quint8(hash[i]);
    out_.entries_.push_back(entry);
}

void Reader::read()
{
    QByteArrayView all(out_.bytes_);
    // Room for as many entries as a playlist of this size usually holds: growing the list on the
    // way would hold it twice for a moment. Room not used is never touched.
    out_.entries_.reserve(size_t(all.size() / 100) + 16);
    // With the mark left in place, the first line would not begin with '#' and a header would be
    // taken for an address.
    if (all.startsWith("\xEF\xBB\xBF"))
        all = all.sliced(3);
    int lineNumber = 0;
    bool sawHeader = false;
    qsizetype at = 0;
    while (at < all.size()) {
        qsizetype end = all.indexOf('\n', at);
        if (end < 0)
            end = all.size();
        const QByteArrayView line = all.sliced(at, end - at).trimmed();
        at = end + 1;
        // Blank lines count too, so the numbers in the problems match those of a text editor.
        ++lineNumber;
        if (line.isEmpty())
            continue;
        if (line[0] != '#') {
            readEntry(line, lineNumber);  // an address line ends the entry described above it
        } else if (line.startsWith("#EXTINF:")) {
            // Only the attributes are cleared here; a group or headers from lines above this one
            // are kept, so #EXTGRP and #EXTVLCOPT may stand on either side of #EXTINF.
            pending_.attributes = {};
            // 8 is the length of "#EXTINF:". The duration behind it, such as "-1" or "12.5", is
            // stepped over and not used.
            qsizetype from = 8;
            while (from < line.size() && (line[from] == '-' || line[from] == '.' || isDigit(line[from])))
                ++from;
            const qsizetype comma = readAttributes(line, from, &pending_.attributes);
            // Without a comma the title is empty, and readEntry falls back to tvg-name and then to
            // the address.
            pending_.title = comma < 0 ? QByteArrayView() : line.sliced(comma + 1).trimmed();
            pending_.described = true;
        } else if (line.startsWith("#EXTM3U")) {
            sawHeader = true;
            readHeader(line);
        } else if (line.startsWith("#EXTGRP:")) {
            pending_.group = line.sliced(8).trimmed();
        } else if (line.startsWith("#EXTVLCOPT:")) {
            const QByteArrayView option = line.sliced(11);
            const qsizetype equals = option.indexOf('=');
            // Options other than these two headers are ignored, as are all other lines that begin
            // with '#'.
            if (equals > 0) {
                const QByteArrayView name = option.first(equals).trimmed();
                const QByteArray value = option.sliced(equals + 1).trimmed().toByteArray();
                if (sameKey(name, "http-user-agent"))
                    pending_.headers.insert("User-Agent", value);
                else if (sameKey(name, "http-referrer") || sameKey(name, "http-referer"))
                    pending_.headers.insert("Referer", value);
            }
        }
    }
    if (!sawHeader && !out_.entries_.empty())
        problem(QStringLiteral("no #EXTM3U header: read as a playlist all the same"));
    // Entries of the same identity are told apart by the order they appear in: sorted by
    // identity, then place, each run numbers its entries.
    auto& byId = out_.byId_;
    byId.reserve(out_.entries_.size());
    for (size_t i = 0; i < out_.entries_.size(); ++i)
        byId.emplace_back(out_.entries_[i].idHash, quint32(i));
    // Pairs compare by hash and then by index, so equal identities stand together in playlist
    // order.
    std::sort(byId.begin(), byId.end());
    for (size_t run = 0; run < byId.size();) {
        // The end of the run is found before the loop below rewrites its keys, since the
        // comparison still needs the bare hashes.
        size_t end = run + 1;
        while (end < byId.size() && byId[end].first == byId[run].first)
            ++end;
        for (size_t k = run; k < end; ++k) {
            StoredEntry& entry = out_.entries_[byId[k].second];
            // Three entries of one identity get 1, 2 and 3. The count stops at 65535 instead of
            // wrapping to 0. As it follows the order in the playlist, swapping two such entries
            // swaps their ids.
            entry.appearance = quint16(std::min<size_t>(k - run + 1, 65535));
            byId[k].first = Playlist::idKey(entry.idHash, entry.appearance);  // still in order
            if (entry.appearance > 1)
                problem(QStringLiteral("entry %1: \"%2\" appears %3 times").arg(byId[k].second + 1).arg(out_.string(entry.name)).arg(entry.appearance));
        }
        run = end;
    }
}

// These words are hashed into the entry ids, so changing one changes the ids of that kind.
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
    // Uses the same mark and the same clean-up of dots as the reader, so a name gives the same
    // series in both. When only a mark is there, as in "S01E02", the result is false although
    // season and episode have been written.
    const QByteArray text = name.toUtf8();
    const qsizetype mark = findEpisodeMark(text, season, episode);
    if (mark < 0)
        return false;
    *series = QString::fromUtf8(seriesPart(text, mark)).replace(QLatin1Char('.'), QLatin1Char(' ')).trimmed();
    return !series->isEmpty();
}

// The view points into the playlist's own buffers and must not outlive them. The top bit chooses
// the buffer and is removed before the offset is used.
QByteArrayView Playlist::text(TextSpan span) const
{
    if (span.size == 0)
        return {};
    if (span.at & kOwnBit)
        return QByteArrayView(own_).sliced(span.at & ~kOwnBit, span.size);
    return QByteArrayView(bytes_).sliced(span.at, span.size);
}

QString Playlist::id(size_t index) const
{
    const StoredEntry& entry = entries_[index];
    // Padded to 12 digits, because indexOf expects the suffix at a fixed place: 0xabc as second
    // appearance is "000000000abc-2".
    QString text = QString::number(entry.idHash, 16).rightJustified(12, QLatin1Char('0'));
    if (entry.appearance > 1)
        text += QLatin1Char('-') + QString::number(entry.appearance);
    return text;
}

// Null when the entry asks for no headers. The pointer leads into the playlist's list and is good
// only while that stays as it is.
const HttpHeaders* Playlist::headers(size_t index) const
{
    const qint32 at = entries_[index].headers;
    return at < 0 ? nullptr : &headers_[size_t(at)];
}

// Takes ids as id() writes them, with lower-case hex digits; anything malformed gives none, just
// like an unknown id.
std::optional<size_t> Playlist::indexOf(QStringView id) const
{
    const auto isHex = [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); };
    if (id.size() < 12 || !std::all_of(id.begin(), id.begin() + 12, isHex))
        return std::nullopt;
    bool ok = false;
    const quint64 hash = id.first(12).toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    quint64 appearance = 1;
    if (id.size() > 12) {
        if (id[12] != QLatin1Char('-'))
            return std::nullopt;
        appearance = id.sliced(13).toULongLong(&ok);
        // "-1" is refused, because a first appearance is written without a suffix.
        if (!ok || appearance < 2 || appearance > 65535)
            return std::nullopt;
    }
    const quint64 key = idKey(hash, quint16(appearance));
    // Index 0 is the smallest a pair can have, so the search lands on the first pair with this
    // key. It relies on byId_ still being sorted after the reader has put in the final keys.
    const auto found = std::lower_bound(byId_.begin(), byId_.end(), std::pair<quint64, quint32>(key, 0));
    if (found == byId_.end() || found->first != key)
        return std::nullopt;
    return found->second;
}

// The index has to be below the number of entries; it isn't checked here. Texts are built anew on
// each call, so the result doesn't depend on the playlist's buffers.
Entry Playlist::entry(size_t index) const
{
    const StoredEntry& stored = entries_[index];
    Entry entry;
    entry.id = id(index);
    entry.name = string(stored.name);
    entry.group = string(stored.group);
    entry.address = string(stored.address);
    if (const HttpHeaders* asked = headers(index))
        entry.headers = *asked;
    entry.logo = string(stored.logo);
    entry.guideId = string(stored.guideId);
    entry.guideName = string(stored.guideName);
    entry.number = int(stored.number);
    entry.guideShift = stored.guideShift;
    entry.kind = stored.kind;
    entry.catchup = {modes_.at(stored.catchupMode), stored.catchupDays, string(stored.catchupSource)};
    entry.series = string(stored.series);
    entry.season = stored.season;
    entry.episode = stored.episode;
    return entry;
}

Playlist parse(const QByteArray& bytes, const QUrl& base)
{
    Playlist result;
    QByteArrayView all(bytes);
    if (all.startsWith("\xEF\xBB\xBF"))
        all = all.sliced(3);
    // The two checks for foreign content look at no more than the first 4096 bytes, so they cost
    // the same for a playlist of any size.
    const QByteArrayView start = all.first(std::min<qsizetype>(all.size(), 4096));
    // Text in UTF-8 has no zero bytes, while binary files and UTF-16 text usually show one early.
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
    // Beyond this size an offset would reach into the bit that marks own text. notPlaylist is left
    // as it is, as the content itself was not judged.
    if (bytes.size() >= qsizetype(kOwnBit)) {
        result.error = QStringLiteral("the playlist is larger than 2 GB");
        return result;
    }
    // Entries keep places in these bytes: broken UTF-8 is mended once, here, so every piece of
    // text taken from them is valid.
    result.bytes_ = QByteArrayView(bytes).isValidUtf8() ? bytes : QString::fromUtf8(bytes).toUtf8();
    // Needs bytes_ in place, as the reader measures its spans from there. Spans are offsets, so
    // they still hold after the result is returned.
    Reader(result, base).read();
    // The problems gathered on the way stay in the result and tell which addresses were left out.
    if (result.entries_.empty() && result.error.isEmpty())
        result.error = QStringLiteral("the playlist holds no entry that can be played");
    return result;
}

}  // namespace quorvel::playlist
