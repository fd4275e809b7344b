/*
 * Picks fields out of a packet by fixed offsets and bit masks, and writes clock values back into
 * the same bits. Callers must pass a full 188-byte packet: offsets are checked against that size,
 * the sync byte is not looked at. pesHeader() builds on payloadOffset(), and the offsets it
 * returns are where readTimestamp() and writeTimestamp() are to be pointed.
 */
#include "logic/recording/TsPacket.h"

namespace quorvel::ts {

int pid(const uchar* p) { return ((p[1] & 0x1F) << 8) | p[2]; }
bool unitStart(const uchar* p) { return (p[1] & 0x40) != 0; }
bool hasPayload(const uchar* p) { return (p[3] & 0x10) != 0; }

static bool hasAdaptation(const uchar* p) { return (p[3] & 0x20) != 0; }

int payloadOffset(const uchar* p)
{
    if (!hasPayload(p))
        return -1;
    int offset = 4;
    // The length in p[4] does not count itself: 183 gives 4 + 1 + 183 = 188, which leaves no
    // payload, hence -1.
    if (hasAdaptation(p))
        offset += 1 + p[4];
    return offset < kPacketSize ? offset : -1;
}

bool randomAccess(const uchar* p) { return hasAdaptation(p) && p[4] > 0 && (p[5] & 0x40) != 0; }

int pcrOffset(const uchar* p)
{
    // Seven bytes are the flags byte and the six of the PCR.
    if (!hasAdaptation(p) || p[4] < 7 || (p[5] & 0x10) == 0)
        return -1;
    return 6;
}

qint64 readPcrBase(const uchar* at)
{
    return (qint64(at[0]) << 25) | (qint64(at[1]) << 17) | (qint64(at[2]) << 9) | (qint64(at[3]) << 1) | (at[4] >> 7);
}

void writePcrBase(uchar* at, qint64 base)
{
    at[0] = uchar(base >> 25);
    at[1] = uchar(base >> 17);
    at[2] = uchar(base >> 9);
    at[3] = uchar(base >> 1);
    // The low 7 bits belong to other fields and are kept.
    at[4] = uchar(((base & 1) << 7) | (at[4] & 0x7F));
}

static bool hasOptionalHeader(int streamId)
{
    switch (streamId) {
    case 0xBC: case 0xBE: case 0xBF: case 0xF0: case 0xF1: case 0xF2: case 0xF8: case 0xFF:
        return false;
    default:
        return true;
    }
}

PesHeader pesHeader(const uchar* p)
{
    PesHeader header;
    if (!unitStart(p))
        return header;
    const int at = payloadOffset(p);
    if (at < 0 || at + 9 > kPacketSize || p[at] != 0 || p[at + 1] != 0 || p[at + 2] != 1)
        return header;
    header.streamId = p[at + 3];
    if (!hasOptionalHeader(header.streamId) || (p[at + 6] & 0xC0) != 0x80)
        return header;
    // 2 means a PTS alone, 3 a PTS followed by a DTS, 5 bytes each from offset 9 on.
    const int flags = p[at + 7] >> 6;
    if ((flags & 2) && at + 14 <= kPacketSize)
        header.ptsAt = at + 9;
    if (flags == 3 && at + 19 <= kPacketSize)
        header.dtsAt = at + 14;
    return header;
}

bool isVideoStream(int streamId) { return streamId >= 0xE0 && streamId <= 0xEF; }

qint64 readTimestamp(const uchar* at)
{
    return (qint64((at[0] >> 1) & 0x07) << 30) | (qint64(at[1]) << 22) | (qint64(at[2] >> 1) << 15) | (qint64(at[3]) << 7) | (at[4] >> 1);
}

void writeTimestamp(uchar* at, qint64 value)
{
    at[0] = uchar((at[0] & 0xF0) | ((value >> 29) & 0x0E) | 1);
    at[1] = uchar(value >> 22);
    at[2] = uchar(((value >> 14) & 0xFE) | 1);
    at[3] = uchar(value >> 7);
    at[4] = uchar(((value << 1) & 0xFE) | 1);
}

qint64 wrapped(qint64 value)
{
    // The remainder keeps its sign in C++: -1 stays -1 here and becomes kWrap - 1 below.
    value %= kWrap;
    return value < 0 ? value + kWrap : value;
}

qint64 wrapDelta(qint64 a, qint64 b)
{
    // With a at 5 and b at kWrap - 5, d is 10, a small step forward across the wrap; the other way
    // round, kWrap - 10 becomes -10.
    qint64 d = wrapped(a - b);
    return d >= kWrap / 2 ? d - kWrap : d;
}

}  // namespace quorvel::ts
