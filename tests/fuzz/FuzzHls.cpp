// HLS playlists as the live capture reads them (master and media).
#include "logic/recording/HlsMediaPlaylist.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)quorvel::ts::looksLikeHls(text);
    (void)quorvel::ts::parseHlsPlaylist(text, QUrl(QStringLiteral("http://base.example/live/index.m3u8")), 720);
    return 0;
}
