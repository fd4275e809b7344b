#pragma once

// An M3U playlist as providers hand them out ("#EXTM3U" with "#EXTINF" lines and attributes), read
// into entries: live channels, films and episodes with their group, logo, number, guide id,
// request headers and catch-up attributes. Real playlists are messy (a byte-order mark, CRLF, no
// header, commas and quotes in titles, attributes without quotes, duplicate ids, relative
// addresses); each shape ends in entries or a problem line, never in an exception.

#include "platform/media/MediaEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace quorvel::playlist {

enum class EntryKind { Live, Movie, Episode };

struct Catchup {
    QString mode;    // "default", "append", "shift", "flussonic", "xc"; empty: none
    int days = 0;    // how far back the archive reaches
    QString source;  // the template of "catchup-source"
};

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

struct Playlist {
    std::vector<Entry> entries;
    QStringList guideAddresses;  // "x-tvg-url" / "url-tvg" of the header line (comma-separated lists split)
    Catchup defaultCatchup;      // catch-up attributes of the header line
    QStringList problems;        // what was skipped or guessed, a line each (at most kMaxProblems)
    QString error;               // set when the text is no playlist at all, or holds no usable entry
    bool notPlaylist = false;    // the bytes are no playlist at all (a binary file, an HTML page)

    static constexpr int kMaxProblems = 50;
    bool usable() const { return error.isEmpty() && !entries.empty(); }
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
