#pragma once

// An M3U playlist as providers hand them out ("#EXTM3U" with "#EXTINF" lines and attributes), read
// into entries: live channels, films and episodes with their group, logo, number, guide id,
// request headers and catch-up attributes. Real playlists are messy (a byte-order mark, CRLF, no
// header, commas and quotes in titles, attributes without quotes, duplicate ids, relative
// addresses); each shape ends in entries or a problem line, never in an exception.
//
// Large providers send half a million entries: the playlist keeps its own bytes and each entry
// is a small record of places in them, made into text only when it is asked for.

#include "platform/media/MediaEngine.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace quorvel::playlist {

enum class EntryKind : quint8 { Live, Movie, Episode };

struct Catchup {
    QString mode;    // "default", "append", "shift", "flussonic", "xc"; empty: none
    int days = 0;    // how far back the archive reaches
    QString source;  // the template of "catchup-source"
};

// One entry as text.
struct Entry {
    QString id;       // stable across reloads of the same playlist
    QString name;
    QString group;    // "group-title", else "#EXTGRP", else empty
    QString address;  // the stream address, without its header part
    HttpHeaders headers;  // User-Agent and Referer the entry asks for
    QString logo;         // "tvg-logo"
    QString guideId;      // "tvg-id"
    QString guideName;    // "tvg-name"
    int number = 0;       // "tvg-chno", else the entry's place among the live entries (from 1)
    double guideShift = 0;  // "tvg-shift", hours
    EntryKind kind = EntryKind::Live;
    Catchup catchup;
    // Episodes: the series and the place in it, read from an "S01 E02" name.
    QString series;
    int season = 0;
    int episode = 0;
};

// A piece of an entry's text: in the playlist's bytes, or (text the reading made itself: a
// resolved address, a series name) in its side store, told apart by the top bit of `at`.
struct TextSpan {
    quint32 at = 0;
    quint32 size = 0;
};

// One entry as it is kept.
struct StoredEntry {
    TextSpan name, group, address, logo, guideId, guideName, catchupSource, series;
    quint64 idHash = 0;     // 48 bits of the identity's hash
    quint32 number = 0;
    float guideShift = 0;
    qint32 headers = -1;    // its request headers in the playlist's list of them; -1: none
    quint16 appearance = 1; // 2 for the second entry of the same identity, and so on
    quint16 episode = 0;
    quint16 catchupDays = 0;
    quint8 season = 0;
    quint8 catchupMode = 0;  // in the playlist's list of modes; 0: none
    EntryKind kind = EntryKind::Live;
};

class Playlist {
public:
    QStringList guideAddresses;  // "x-tvg-url" / "url-tvg" of the header line (comma-separated lists split): http(s) only, at most kMaxGuideAddresses
    Catchup defaultCatchup;      // catch-up attributes of the header line
    QStringList problems;        // what was skipped or guessed, a line each (at most kMaxProblems)
    QString error;               // set when the text is no playlist at all, or holds no usable entry
    bool notPlaylist = false;    // the bytes are no playlist at all (a binary file, an HTML page)

    static constexpr int kMaxProblems = 50;
    static constexpr int kMaxGuideAddresses = 16;  // the header's guides beyond these are not read
    bool usable() const { return error.isEmpty() && !entries_.empty(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    Entry entry(size_t index) const;
    const StoredEntry& stored(size_t index) const { return entries_[index]; }
    QByteArrayView text(TextSpan span) const;
    QString string(TextSpan span) const { return QString::fromUtf8(text(span)); }
    QString id(size_t index) const;
    const HttpHeaders* headers(size_t index) const;
    // The entry of an id, if the playlist has it.
    std::optional<size_t> indexOf(QStringView id) const;

private:
    static quint64 idKey(quint64 hash, quint16 appearance) { return (hash << 16) | appearance; }
    friend class Reader;
    friend Playlist parse(const QByteArray& bytes, const QUrl& base);
    QByteArray bytes_;  // the playlist as read (valid UTF-8)
    QByteArray own_;    // text the reading made
    std::vector<StoredEntry> entries_;
    std::vector<HttpHeaders> headers_;
    QStringList modes_{QString()};                       // catch-up modes, the first one none
    std::vector<std::pair<quint64, quint32>> byId_;      // (idKey, index), sorted
};

// Reads a playlist's bytes; relative addresses resolve against `base` (where the playlist came
// from). Entries whose address is not http or https are left out (with a problem line): a
// provider's playlist names network streams only.
Playlist parse(const QByteArray& bytes, const QUrl& base = {});

// "Show S01 E02", "Show.S1E2", "Show - s01e02 - Title": the series, season and episode; false when
// the name names none.
bool episodeOf(const QString& name, QString* series, int* season, int* episode);

const char* kindName(EntryKind kind);

}  // namespace quorvel::playlist
