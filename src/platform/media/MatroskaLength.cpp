/*
 * Works out how long a Matroska file plays from two pieces of its bytes. The head gives the time
 * scale, the number of nanoseconds in one of the file's units. The tail is searched backwards for
 * a cluster that can be read, and the end of its latest block times the scale gives the length.
 * Both walks stand on readElement, which leaves ok unset where the bytes are cut off or make no
 * sense, so a walk stops there and goes on with what it has gathered.
 */
#include "platform/media/MatroskaLength.h"

#include <algorithm>
#include <cstdint>

namespace quorvel {

namespace {

// The ids keep their length marker bits, because readElement reads them with keepMarker set.
constexpr uint32_t kEbml = 0x1A45DFA3;
constexpr uint32_t kSegment = 0x18538067;
constexpr uint32_t kInfo = 0x1549A966;
constexpr uint32_t kTimecodeScale = 0x2AD7B1;
constexpr uint32_t kCluster = 0x1F43B675;
constexpr uint32_t kTimecode = 0xE7;
constexpr uint32_t kSimpleBlock = 0xA3;
constexpr uint32_t kBlockGroup = 0xA0;
constexpr uint32_t kBlock = 0xA1;
constexpr uint32_t kBlockDuration = 0x9B;
// No size read from a file can equal this, since a number of eight bytes carries at most 56 bits
// of value.
constexpr uint64_t kUnknownSize = ~uint64_t(0);

// EBML's variable-length numbers: the first byte's leading zeros tell the length.
struct Vint {
    uint64_t value = 0;
    int length = 0;  // 0: none here
};

// The bytes 40 02 start with one zero bit and so have a length of 2: they read as 0x4002 with the
// marker kept, as ids are written, and as 2 without it, as sizes are.
Vint readVint(const QByteArray& data, qsizetype at, bool keepMarker)
{
    if (at >= data.size())
        return {};
    const auto first = uint8_t(data[at]);
    int length = 1;
    while (length <= 8 && !(first & (0x80 >> (length - 1))))
        ++length;
    // A first byte of zero takes the count to 9 and is refused, as is a number that runs past the
    // data.
    if (length > 8 || at + length > data.size())
        return {};
    uint64_t value = keepMarker ? first : (first & (0xFF >> length));
    bool allOnes = value == uint64_t(0xFF >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = uint8_t(data[at + i]);
        value = (value << 8) | byte;
        allOnes = allOnes && byte == 0xFF;
    }
    // A size with all its value bits set means unknown: the single byte FF leaves 0x7F and is one.
    if (!keepMarker && allOnes)
        value = kUnknownSize;
    return {value, length};
}

struct Element {
    uint32_t id = 0;
    uint64_t size = 0;
    qsizetype body = 0;  // where its content starts
    bool ok = false;
};

Element readElement(const QByteArray& data, qsizetype at)
{
    const Vint id = readVint(data, at, true);
    // With at most four bytes accepted, the cast of the id to 32 bits below loses nothing.
    if (!id.length || id.length > 4)
        return {};
    const Vint size = readVint(data, at + id.length, false);
    if (!size.length)
        return {};
    return {uint32_t(id.value), size.value, at + id.length + size.length, true};
}

// The end of an element's content within `data` (an unknown or overlong size runs to the end).
qsizetype endOf(const Element& e, const QByteArray& data, qsizetype limit)
{
    if (e.size == kUnknownSize || e.size > uint64_t(limit - e.body))
        return limit;
    return e.body + qsizetype(e.size);
}

// The bytes are big-endian and at most eight are taken: 0F 42 40 reads as 1000000. An empty
// element gives 0.
uint64_t readUnsigned(const QByteArray& data, const Element& e)
{
    uint64_t value = 0;
    for (uint64_t i = 0; i < std::min<uint64_t>(e.size, 8) && e.body + qsizetype(i) < data.size(); ++i)
        value = (value << 8) | uint8_t(data[e.body + qsizetype(i)]);
    return value;
}

// A block's time relative to its cluster: after the track number, a signed 16-bit number.
std::optional<int> blockTime(const QByteArray& data, const Element& block)
{
    const Vint track = readVint(data, block.body, false);
    const qsizetype at = block.body + track.length;
    if (!track.length || at + 2 > data.size())
        return std::nullopt;
    // The sign matters, as a block may lie before its cluster's time: FF F6 is -10, not 65526.
    return int(int16_t(uint16_t(uint8_t(data[at])) << 8 | uint8_t(data[at + 1])));
}

// Returns 0 only when the head does not begin with an EBML header followed by a segment, and the
// caller then gives up. In a real segment a missing or unreadable scale falls back to the default.
uint64_t timecodeScale(const QByteArray& head)
{
    const uint64_t fallback = 1000000;  // the format's default: milliseconds
    Element ebml = readElement(head, 0);
    if (!ebml.ok || ebml.id != kEbml)
        return 0;
    const Element segment = readElement(head, endOf(ebml, head, head.size()));
    if (!segment.ok || segment.id != kSegment)
        return 0;
    const qsizetype segmentEnd = endOf(segment, head, head.size());
    for (qsizetype at = segment.body; at < segmentEnd;) {
        const Element child = readElement(head, at);
        if (!child.ok || child.id == kCluster)
            break;
        if (child.id == kInfo) {
            const qsizetype infoEnd = endOf(child, head, segmentEnd);
            for (qsizetype in = child.body; in < infoEnd;) {
                const Element field = readElement(head, in);
                if (!field.ok)
                    break;
                if (field.id == kTimecodeScale) {
                    const uint64_t scale = readUnsigned(head, field);
                    // A stored scale of 0 must not be passed on, since the caller takes 0 for no
                    // Matroska file.
                    return scale ? scale : fallback;
                }
                in = endOf(field, head, infoEnd);
            }
            return fallback;
        }
        // Without a known size there is no telling where the next child starts.
        if (child.size == kUnknownSize)
            break;
        at = endOf(child, head, segmentEnd);
    }
    return fallback;
}

// The time (in the file's units) where the last block of the cluster at `at` ends, if it is one.
std::optional<uint64_t> clusterEnd(const QByteArray& tail, qsizetype at)
{
    const Element cluster = readElement(tail, at);
    if (!cluster.ok || cluster.id != kCluster)
        return std::nullopt;
    const qsizetype end = endOf(cluster, tail, tail.size());
    std::optional<uint64_t> base;
    int64_t latest = 0;
    bool anyBlock = false;
    for (qsizetype in = cluster.body; in < end;) {
        const Element child = readElement(tail, in);
        if (!child.ok || child.size == kUnknownSize)
            break;
        if (child.id == kTimecode) {
            base = readUnsigned(tail, child);
        } else if (child.id == kSimpleBlock) {
            if (const auto time = blockTime(tail, child)) {
                // The first block sets the value outright, since its time may be negative and
                // would lose against the initial 0. After that the largest wins, because blocks
                // are not bound to be in time order.
                latest = anyBlock ? std::max<int64_t>(latest, *time) : *time;
                anyBlock = true;
            }
        } else if (child.id == kBlockGroup) {
            const qsizetype groupEnd = endOf(child, tail, end);
            std::optional<int> time;
            uint64_t duration = 0;
            for (qsizetype g = child.body; g < groupEnd;) {
                const Element part = readElement(tail, g);
                if (!part.ok)
                    break;
                if (part.id == kBlock)
                    time = blockTime(tail, part);
                else if (part.id == kBlockDuration)
                    duration = readUnsigned(tail, part);
                g = endOf(part, tail, groupEnd);
            }
            if (time) {
                // Only a block group carries a duration, so its end counts where a simple block
                // counts with its start: time 2000 and duration 1500 give 3500. The sum waits
                // until the whole group is read, whichever part comes first.
                const int64_t ends = *time + int64_t(duration);
                latest = anyBlock ? std::max(latest, ends) : ends;
                anyBlock = true;
            }
        }
        in = endOf(child, tail, end);
    }
    // Block times are relative, so without the cluster's own time they say nothing; the caller
    // then tries an earlier match.
    if (!base)
        return std::nullopt;
    return uint64_t(std::max<int64_t>(0, int64_t(*base) + latest));
}

}  // namespace

bool looksLikeMatroska(const QByteArray& head) { return head.startsWith("\x1A\x45\xDF\xA3"); }

std::optional<double> matroskaLengthSeconds(const QByteArray& head, const QByteArray& tail)
{
    if (!looksLikeMatroska(head))
        return std::nullopt;
    const uint64_t scale = timecodeScale(head);
    if (!scale)
        return std::nullopt;
    // The last cluster start in the tail that reads as one (its time first).
    static const QByteArray clusterId("\x1F\x43\xB6\x75", 4);
    // The four id bytes can also turn up by chance inside picture data, so each match is tried
    // until one reads as a cluster. A match at 0 has to end the loop: lastIndexOf takes a start of
    // -1 as the end of the data and would begin again.
    for (qsizetype at = tail.lastIndexOf(clusterId); at >= 0; at = at > 0 ? tail.lastIndexOf(clusterId, at - 1) : -1) {
        // An end of 60080 units at a scale of 1000000 gives 60.08 seconds.
        if (const auto ends = clusterEnd(tail, at))
            return double(*ends) * double(scale) / 1e9;
    }
    return std::nullopt;
}

}  // namespace quorvel
