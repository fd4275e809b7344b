#pragma once

// Reading and rewriting the few fields of an MPEG transport stream packet that a recorder needs:
// the PID, the unit start, the random access mark, the programme clock (PCR) and the PES
// presentation and decoding times. Times are 33-bit counts of a 90 kHz clock that wrap.

#include <QtGlobal>

namespace quorvel::ts {

inline constexpr int kPacketSize = 188;
inline constexpr uchar kSync = 0x47;
inline constexpr qint64 kClockHz = 90000;
inline constexpr qint64 kWrap = qint64(1) << 33;

int pid(const uchar* packet);
bool unitStart(const uchar* packet);
bool hasPayload(const uchar* packet);
// Where the payload begins, or -1 for a packet without one (or a broken adaptation field).
int payloadOffset(const uchar* packet);
// The adaptation field says a decoder can start here (a key frame begins).
bool randomAccess(const uchar* packet);

// The byte offset of the PCR inside the packet, or -1.
int pcrOffset(const uchar* packet);
qint64 readPcrBase(const uchar* at);
void writePcrBase(uchar* at, qint64 base);

// Where a unit-start packet's PES header keeps its times (-1 where it has none), and the stream
// id (0 when the payload is not a PES packet: tables).
struct PesHeader {
    int streamId = 0;
    int ptsAt = -1;
    int dtsAt = -1;
};
PesHeader pesHeader(const uchar* packet);
bool isVideoStream(int streamId);

qint64 readTimestamp(const uchar* at);
// Keeps the field's 4-bit prefix and its marker bits.
void writeTimestamp(uchar* at, qint64 value);

// a - b on the wrapping clock, in [-2^32, 2^32).
qint64 wrapDelta(qint64 a, qint64 b);
qint64 wrapped(qint64 value);

}  // namespace quorvel::ts
