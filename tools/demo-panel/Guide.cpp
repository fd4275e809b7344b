/*
 * Produces an XMLTV guide as a pull source: each call of the function returned by guideBody yields
 * the next chunk of XML, and an empty chunk means the end. A small state machine walks from the
 * head and channel list through the programmes to the closing tag. Progress lives in one shared
 * State, which the optional gzip wrapper also reads to know when to finish the stream. Programme
 * contents are computed from the slot number and channel id, so the same time and channel give the
 * same text.
 */
#include "Guide.h"

#include <QDateTime>

#include <algorithm>

#include <zlib.h>

namespace demo {

namespace {

// programmeElement picks from this list with a literal % 8, so the two must change together.
const char* const kShows[] = {"Morning News", "Cooking Today", "Nature Hour", "City Lights", "The Quiz", "Late Film", "World Sport", "Kids Club"};

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// The time is formatted in UTC, which is what makes the fixed +0000 suffix true: 0 becomes
// 19700101000000 +0000.
QByteArray xmltvTime(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toUtf8() + " +0000";
}

QByteArray channelElement(const GuideChannel& c)
{
    // The fallback must be built exactly as in programmeElement, since a programme finds its
    // channel by this id alone.
    const QByteArray id = c.guideId.isEmpty() ? "name-" + QByteArray::number(c.id) : c.guideId.toUtf8();
    if (c.id % 7 == 0)  // single quotes, as some generators write them
        return "  <channel id='" + escaped(QString::fromUtf8(id)) + "'>\n    <display-name lang='en'>" + escaped(c.name) +
               "</display-name>\n    <display-name>" + QByteArray::number(c.id) + "</display-name>\n  </channel>\n";
    return "  <channel id=\"" + escaped(QString::fromUtf8(id)) + "\">\n    <display-name lang=\"en\">" + escaped(c.name) +
           "</display-name>\n    <icon src=\"http://127.0.0.1/logo/" + QByteArray::number(c.id) + ".png\"/>\n  </channel>\n";
}

// Everything that varies comes from the slot number. With 1800-second slots, start 1800000 is slot
// 1000; channel 5 then gets show (1000 + 5) % 8 = 5 and episode 1000 % 40 = 0, giving the title
// "Late Film 1". A start before 1970 could make the show index negative, so callers must keep to
// later times.
QByteArray programmeElement(const GuideChannel& c, int64_t start, int64_t slotLength)
{
    const QByteArray id = c.guideId.isEmpty() ? "name-" + QByteArray::number(c.id) : escaped(c.guideId);
    const int64_t slot = start / slotLength;
    const char* show = kShows[(slot + c.id) % 8];
    const int episode = int(slot % 40);
    QByteArray out = "  <programme start=\"" + xmltvTime(start) + "\" stop=\"" + xmltvTime(start + slotLength) + "\" channel=\"" + id + "\">\n";
    out += "    <title lang=\"en\">" + QByteArray(show) + " " + QByteArray::number(episode + 1) + "</title>\n";
    if (c.id % 3 == 0)
        out += "    <title lang=\"de\">" + QByteArray(show) + " (deutsch) " + QByteArray::number(episode + 1) + "</title>\n";
    if (slot % 2 == 0)
        out += "    <sub-title lang=\"en\">Part " + QByteArray::number(slot % 5 + 1) + "</sub-title>\n";
    out += "    <desc lang=\"en\">" + QByteArray(show) + " on " + escaped(c.name) + ", slot " + QByteArray::number(slot % 48) + ".</desc>\n";
    out += "    <category lang=\"en\">" + QByteArray(slot % 3 ? "Entertainment" : "News") + "</category>\n";
    // Both systems name the same episode: xmltv_ns counts from zero, the onscreen form from one.
    // Slot 1000 gives "4.0." in the first and "S5E1" in the second.
    if (c.id % 4 == 1)
        out += "    <episode-num system=\"xmltv_ns\">" + QByteArray::number(slot % 6) + "." + QByteArray::number(episode) + ".</episode-num>\n";
    else if (c.id % 4 == 2)
        out += "    <episode-num system=\"onscreen\">S" + QByteArray::number(slot % 6 + 1) + "E" + QByteArray::number(episode + 1) + "</episode-num>\n";
    if (slot % 4 == 1)  // a picture on the panel itself, as some guides give
        out += "    <icon src=\"/media/backdrop.jpg\"/>\n";
    out += "  </programme>\n";
    return out;
}

// Deflates the chunks of a body into one gzip member as they are made.
class GzipChunks {
public:
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    GzipChunks() { deflateInit2(&z_, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY); }
    ~GzipChunks() { deflateEnd(&z_); }
    // Compresses one chunk; last must be true exactly once, on the final call. The result may be
    // empty while zlib still holds the input back, which does not mean the stream has ended.
    QByteArray push(const QByteArray& in, bool last)
    {
        QByteArray out;
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z_.avail_in = uInt(in.size());
        char buffer[64 * 1024];
        int result = Z_OK;
        // A full buffer means more output may be waiting. On the last chunk the loop goes on until
        // zlib reports the stream end, or the gzip trailer could be cut off.
        do {
            z_.next_out = reinterpret_cast<Bytef*>(buffer);
            z_.avail_out = sizeof buffer;
            result = deflate(&z_, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - z_.avail_out));
        } while (z_.avail_out == 0 || (last && result != Z_STREAM_END));
        return out;
    }

private:
    // Zeroed before deflateInit2 runs, so zlib sees null allocator hooks and uses its default
    // ones.
    z_stream z_{};
};

}  // namespace

std::function<QByteArray()> guideBody(std::vector<GuideChannel> channels, GuideShape shape)
{
    // A negative count keeps the whole list, and a count beyond its size changes nothing.
    if (shape.channels >= 0 && size_t(shape.channels) < channels.size())
        channels.resize(size_t(shape.channels));
    struct State {
        std::vector<GuideChannel> channels;
        GuideShape shape;
        size_t next = 0;  // the channel whose programmes come next
        int stage = 0;    // 0 the head and channels, 1 programmes, 2 the end, 3 done
        int64_t endlessStart = 0;
        std::unique_ptr<GzipChunks> gzip;
    };
    // Shared because std::function copies its callable: all copies advance one position, and the
    // compressor, which is held by a unique_ptr, need not be copied.
    auto state = std::make_shared<State>();
    state->channels = std::move(channels);
    state->shape = shape;
    // The floor of 60 seconds also keeps a zero or negative length out of the divisions and loops
    // below.
    const int64_t slotLength = std::max(60, shape.slotSeconds);
    state->endlessStart = shape.now - shape.now % slotLength;
    if (shape.gzip)
        state->gzip = std::make_unique<GzipChunks>();
    const auto plain = [state, slotLength]() -> QByteArray {
        State& s = *state;
        // Both ends are counted from the start of the current slot: with now = 10000 and
        // 1800-second slots that is 9000. The default day back and two days ahead make 144
        // half-hour programmes per channel.
        const int64_t first = s.shape.now - s.shape.now % slotLength - int64_t(s.shape.daysBack) * 86400;
        const int64_t end = s.shape.now - s.shape.now % slotLength + int64_t(s.shape.daysAhead) * 86400;
        switch (s.stage) {
        case 0: {
            QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n"
                             "<tv generator-info-name=\"Quorvel demo panel\">\n";
            for (const GuideChannel& c : s.channels)
                out += channelElement(c);
            s.stage = 1;
            return out;
        }
        case 1: {
            if (s.shape.endless) {
                // A day of every channel at a time, for ever.
                QByteArray out;
                for (const GuideChannel& c : s.channels) {
                    // Three slots per channel go into each round, and endlessStart then moves on
                    // by the same three. This branch never leaves stage 1, so no closing tag is
                    // sent.
                    for (int64_t t = s.endlessStart; t < s.endlessStart + 3 * slotLength; t += slotLength)
                        out += programmeElement(c, t, slotLength);
                    if (out.size() > 256 * 1024)
                        break;
                }
                s.endlessStart += 3 * slotLength;
                return out;
            }
            if (s.next >= s.channels.size()) {
                s.stage = 2;
                return "</tv>\n";
            }
            // One channel per call, so memory use follows one channel's programmes and not the
            // whole guide.
            const GuideChannel& c = s.channels[s.next++];
            QByteArray out;
            for (int64_t t = first; t < end; t += slotLength)
                out += programmeElement(c, t, slotLength);
            return out;
        }
        // Stage 3 is also the signal by which the gzip wrapper knows that the plain text is
        // complete.
        default:
            s.stage = 3;
            return {};
        }
    };
    if (!shape.gzip)
        return plain;
    // Keeps feeding plain chunks until zlib gives something out, because an empty result would be
    // taken for the end of the body.
    return [state, plain]() -> QByteArray {
        for (;;) {
            if (state->stage == 3)
                return {};
            const QByteArray chunk = plain();
            // The stage is read after plain() has run: the call that returns the empty end chunk
            // sets stage 3, and that turns this push into the finishing one.
            const QByteArray out = state->gzip->push(chunk, state->stage == 3);
            if (!out.isEmpty() || state->stage == 3)
                return out;
        }
    };
}

}  // namespace demo
