// A renderer's SOAP answers and the times in them.
#include "platform/dlna/Soap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first byte's parity picks the status and stays in the body: 0x03 gives 500, 0x3C, the
    // usual "<", gives 200. Empty input skips the read.
    const int status = size > 0 && data[0] % 2 ? 500 : 200;
    const quorvel::dlna::SoapResult result = quorvel::dlna::parseSoapAnswer(status, body, QStringLiteral("GetPositionInfo"), QString());
    for (const QString& value : result.values)
        (void)quorvel::dlna::parseUpnpTime(value);
    return 0;
}
