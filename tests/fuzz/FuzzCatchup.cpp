// Catch-up attributes of a playlist entry: the archive address of a programme, each mode.
#include "repository/playlist/CatchupAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    quorvel::playlist::Entry entry;
    entry.address = cut < 0 ? text : text.left(cut);
    for (const char* mode : {"default", "append", "shift", "flussonic", "xc"}) {
        entry.catchup = {QString::fromLatin1(mode), 7, cut < 0 ? text : text.mid(cut + 1)};
        (void)quorvel::playlist::archiveAddress(entry, 1700000000, 90, 1700003600);
    }
    return 0;
}
