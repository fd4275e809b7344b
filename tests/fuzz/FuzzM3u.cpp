// M3U playlists as a provider or a stranger sends them: parsed, and every entry read back.
#include "repository/playlist/M3uPlaylist.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const quorvel::playlist::Playlist list = quorvel::playlist::parse(bytes, QUrl(QStringLiteral("http://base.example/list.m3u")));
    for (size_t i = 0; i < list.size(); ++i) {
        const quorvel::playlist::Entry entry = list.entry(i);
        (void)list.indexOf(entry.id);
    }
    return 0;
}
