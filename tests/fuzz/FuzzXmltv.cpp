// XMLTV guides, plain or gzip, fed in two pieces at a place the input chooses.
#include "repository/guide/XmltvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quorvel::guide::XmltvReader reader(QStringLiteral("en"));
    reader.setMaxInflatedBytes(64 * 1024 * 1024);
    size_t programmes = 0;
    reader.onProgramme = [&](quorvel::guide::GuideProgramme) { ++programmes; };
    reader.onChannel = [](quorvel::guide::GuideChannelEntry) {};
    const size_t split = size > 0 ? data[0] % (size + 1) : 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    if (reader.feed(QByteArrayView(bytes, qsizetype(split))) && reader.feed(QByteArrayView(bytes + split, qsizetype(size - split))))
        reader.finish();
    return 0;
}
