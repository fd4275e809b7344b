// Request heads that any local program may send the back buffer's and the relay's servers.
#include "platform/network/RequestHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto head = quorvel::parseRequestHead(bytes)) {
        // As the back buffer reads its target: "/<token>/<offset>.ts".
        const QList<QByteArray> path = head->target.split('/');
        bool ok = false;
        if (path.size() == 3 && path[2].endsWith(".ts"))
            (void)path[2].chopped(3).toLongLong(&ok);
    }
    return 0;
}
