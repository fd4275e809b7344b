/*
 * Recognises HLS text and parses it in one pass, carrying the values of tags forward until the
 * address line they belong to. A master playlist yields only a variant address, which the caller
 * must fetch and parse again to get segments. Relative addresses are resolved against the given
 * base.
 */
#include "logic/recording/HlsMediaPlaylist.h"

#include "platform/media/HlsVariantChoice.h"

#include <QRegularExpression>

namespace quorvel::ts {

bool looksLikeHls(QByteArrayView head)
{
    QByteArrayView text = head;
    // A byte order mark would keep the tag from being found at the start.
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    return text.trimmed().startsWith("#EXTM3U");
}

static qint64 bandwidthOf(const QByteArray& line)
{
    // The colon or comma before the name keeps AVERAGE-BANDWIDTH from matching.
    static const QRegularExpression bandwidth(QStringLiteral("[:,]BANDWIDTH=(\\d+)"), QRegularExpression::CaseInsensitiveOption);
    const auto match = bandwidth.match(QString::fromLatin1(line));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

HlsPlaylist parseHlsPlaylist(const QByteArray& text, const QUrl& base, int maxHeight)
{
    HlsPlaylist playlist;
    const QByteArray kept = keepPreferredVariants(text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text, {}, maxHeight);
    const QList<QByteArray> lines = kept.split('\n');
    if (kept.contains("#EXT-X-STREAM-INF")) {
        playlist.master = true;
        // A pending value of -1 means no stream tag is waiting for its address. A variant without
        // a bandwidth counts as 0 and can still win over the initial -1.
        qint64 best = -1, pending = -1;
        for (const QByteArray& raw : lines) {
            const QByteArray line = raw.trimmed();
            if (line.startsWith("#EXT-X-STREAM-INF"))
                pending = bandwidthOf(line);
            else if (pending >= 0 && !line.isEmpty() && !line.startsWith('#')) {
                // On equal bandwidth the variant listed first stays.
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
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith("#EXT-X-MEDIA-SEQUENCE:")) {
            sequence = line.mid(22).trimmed().toLongLong();
        } else if (line.startsWith("#EXT-X-TARGETDURATION:")) {
            playlist.targetSeconds = line.mid(22).trimmed().toDouble();
        } else if (line.startsWith("#EXTINF:")) {
            seconds = line.mid(8).split(',').value(0).trimmed().toDouble();
        } else if (line.startsWith("#EXT-X-DISCONTINUITY") && !line.startsWith("#EXT-X-DISCONTINUITY-SEQUENCE")) {
            // The longer sequence tag shares this prefix, so the condition rules it out; it marks
            // no break.
            discontinuity = true;
        } else if (line.startsWith("#EXT-X-ENDLIST")) {
            playlist.ended = true;
        } else if (line.startsWith("#EXT-X-KEY:") && !line.contains("METHOD=NONE")) {
            playlist.encrypted = true;
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            playlist.segments.append({sequence, base.resolved(QUrl(QString::fromUtf8(line))), seconds, discontinuity});
            // The playlist numbers only its first segment and the rest are counted on: from 100,
            // three segments get 100, 101 and 102. Duration and discontinuity apply to one segment
            // and are cleared.
            ++sequence;
            seconds = 0;
            discontinuity = false;
        }
    }
    return playlist;
}

}  // namespace quorvel::ts
