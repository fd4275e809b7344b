// SSDP answers from anyone on the local network.
#include "platform/dlna/Ssdp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)quorvel::dlna::parseSsdp(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
