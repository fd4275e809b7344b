/*
 * Recognises HLS text and turns it into an HlsPlaylist. The parser first lets
 * keepPreferredVariants filter the text by height, then splits it into lines and takes one of two
 * paths. A master list yields just the address of one variant, with no segments; otherwise a
 * single pass gathers the segments. Tags describe the address line after them, so their values are
 * held until that line arrives and then reset.
 */
#include "logic/recording/HlsMediaPlaylist.h"

#include "platform/media/HlsVariantChoice.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace quorvel::ts {

bool looksLikeHls(QByteArrayView head)
{
    QByteArrayView text = head;
    // The byte order mark is not whitespace, so trimmed() would leave it in front of the tag.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text.trimmed().startsWith("#EXTM3U");
}

static qint64 bandwidthOf(const QByteArray& line)
{
    // The leading colon or comma keeps AVERAGE-BANDWIDTH from matching:
    // "AVERAGE-BANDWIDTH=900,BANDWIDTH=1200" gives 1200.
    static const QRegularExpression bandwidth(QStringLiteral("[:,]BANDWIDTH=(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const auto match = bandwidth.match(QString::fromLatin1(line));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

HlsPlaylist parseHlsPlaylist(const QByteArray& text, const QUrl& base, int maxHeight)
{
    HlsPlaylist playlist;
    // The views in `lines` point into this array, so it must stay alive and unchanged while they
    // are used.
    const QByteArray kept = keepPreferredVariants(text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text, {}, maxHeight);
    // The lines as views of the text: a long list is never copied line by line.
    QList<QByteArrayView> lines;
    for (qsizetype at = 0; at <= kept.size();) {
        qsizetype end = kept.indexOf('\n', at);
        if (end < 0)
            end = kept.size();
        lines.append(QByteArrayView(kept).sliced(at, end - at));
        at = end + 1;
    }
    if (kept.contains("#EXT-X-STREAM-INF")) {
        playlist.master = true;
        // A pending of -1 means no tag is waiting for its address. A variant without a bandwidth
        // counts as 0 and still beats the initial best; of equal bandwidths the first stays.
        qint64 best = -1, pending = -1;
        for (const QByteArrayView raw : lines) {
            const QByteArrayView line = raw.trimmed();
            if (line.startsWith("#EXT-X-STREAM-INF"))
                pending = bandwidthOf(line.toByteArray());
            else if (pending >= 0 && !line.isEmpty() && !line.startsWith('#')) {
                if (pending > best) {
                    best = pending;
                    playlist.variant = base.resolved(QUrl(QString::fromUtf8(line)));
                }
                pending = -1;
            }
        }
        return playlist;
    }
    qint64 sequence = 0;
    double seconds = 0;
    bool discontinuity = false;
    for (const QByteArrayView raw : lines) {
        const QByteArrayView line = raw.trimmed();
        if (line.startsWith("#EXT-X-MEDIA-SEQUENCE:")) {
            // Counted on from here one a segment: kept far from where counting on would overflow.
            sequence = std::clamp<qint64>(line.sliced(22).trimmed().toLongLong(), 0, kMaxSequence);
        } else if (line.startsWith("#EXT-X-TARGETDURATION:")) {
            const double target = line.sliced(22).trimmed().toDouble();
            playlist.targetSeconds = std::isfinite(target) && target > 0 ? std::min(target, kMaxTargetSeconds) : 0;
        } else if (line.startsWith("#EXTINF:")) {
            const QByteArrayView value = line.sliced(8);
            seconds = value.first(value.indexOf(',') < 0 ? value.size() : value.indexOf(',')).trimmed().toDouble();
        } else if (line.startsWith("#EXT-X-DISCONTINUITY") && !line.startsWith("#EXT-X-DISCONTINUITY-SEQUENCE")) {
            discontinuity = true;
        } else if (line.startsWith("#EXT-X-ENDLIST")) {
            playlist.ended = true;
        } else if (line.startsWith("#EXT-X-KEY:") && !line.contains("METHOD=NONE")) {
            // One key sets this for the whole playlist; a later METHOD=NONE does not clear it.
            playlist.encrypted = true;
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            // A live playlist lists the newest segments last: of a list too long, the newest are kept.
            if (playlist.segments.size() >= 2 * kMaxSegments)
                playlist.segments.remove(0, playlist.segments.size() - kMaxSegments + 1);
            playlist.segments.append({sequence, base.resolved(QUrl(QString::fromUtf8(line))), seconds, discontinuity});
            if (sequence < kMaxSequence)
                ++sequence;
            seconds = 0;
            discontinuity = false;
        }
    }
    // The loop cuts only at twice kMaxSegments, so that a long list is not shifted at every
    // append; up to that many can remain here. The segments kept retain their sequence numbers.
    if (playlist.segments.size() > kMaxSegments)
        playlist.segments.remove(0, playlist.segments.size() - kMaxSegments);
    return playlist;
}

}  // namespace quorvel::ts
