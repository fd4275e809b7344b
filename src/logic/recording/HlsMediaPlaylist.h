#pragma once

// What a recorder needs of an HLS playlist: for a master playlist the variant to follow, for a
// media playlist its segments with their sequence numbers.

#include <QByteArray>
#include <QList>
#include <QUrl>

namespace quorvel::ts {

struct HlsSegment {
    qint64 sequence = 0;
    QUrl address;
    double seconds = 0;
    bool discontinuity = false;  // a new clock starts with it
};

struct HlsPlaylist {
    bool master = false;
    QUrl variant;  // master: the variant chosen
    QList<HlsSegment> segments;
    double targetSeconds = 0;
    bool ended = false;  // #EXT-X-ENDLIST: nothing more will come
    bool encrypted = false;  // segments under a key this recorder does not read
};

// What a media playlist is read to at most: a live list holds a few dozen segments.
inline constexpr qsizetype kMaxSegments = 5000;
inline constexpr double kMaxTargetSeconds = 60;
inline constexpr qint64 kMaxSequence = qint64(1) << 53;

bool looksLikeHls(QByteArrayView head);
// `maxHeight` (0: none) picks among a master playlist's variants as the player does; of those
// left, the one of the highest bandwidth.
HlsPlaylist parseHlsPlaylist(const QByteArray& text, const QUrl& base, int maxHeight);

}  // namespace quorvel::ts
