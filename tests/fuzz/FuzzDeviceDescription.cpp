// Device descriptions a renderer (or a stranger on the network) serves.
#include "platform/dlna/DeviceDescription.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString why;
    (void)quorvel::dlna::parseDeviceDescription(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                                 QUrl(QStringLiteral("http://192.0.2.1:49152/description.xml")), &why);
    return 0;
}
