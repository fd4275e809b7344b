// Transport streams through the cleaner, in chunks whose sizes the input chooses.
#include "logic/recording/TsCleaner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quorvel::ts::TsCleaner cleaner;
    size_t at = 0;
    while (at < size) {
        // A chunk has 1 to 751 bytes: 0x42 is 66, so 1 + 66 * 3 = 199. It is never empty, so the
        // loop advances, and the minimum stops the last one at the end.
        const size_t chunk = 1 + (data[at] % 251) * 3;
        const size_t n = std::min(chunk, size - at);
        cleaner.push(QByteArrayView(reinterpret_cast<const char*>(data + at), qsizetype(n)));
        if (data[at] == 0x42)
            cleaner.breakStream();
        (void)cleaner.takeOutput();
        (void)cleaner.takeKeyFrames();
        at += n;
    }
    cleaner.finish();
    (void)cleaner.programTables();
    return 0;
}
