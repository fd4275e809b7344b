// The Qt engine's quality preference list, applied to HLS master playlists.
#include "platform/media/HlsVariantChoice.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {
// Four variants at three heights. The two 720 entries show that a height keeps more than one
// variant, and the second of them has an extra attribute after RESOLUTION and a blank line before
// its address, so a tag belongs to the next address, not simply to the next line.
const QByteArray kMaster = "#EXTM3U\n"
                           "#EXT-X-VERSION:3\n"
                           "#EXT-X-STREAM-INF:BANDWIDTH=5000000,RESOLUTION=1920x1080\n"
                           "fhd.m3u8\n"
                           "#EXT-X-STREAM-INF:BANDWIDTH=2500000,RESOLUTION=1280x720\n"
                           "hd.m3u8\n"
                           "#EXT-X-STREAM-INF:BANDWIDTH=2000000,RESOLUTION=1280x720,CODECS=\"avc1.4d401f\"\n"
                           "\n"
                           "hd-alt.m3u8\n"
                           "#EXT-X-STREAM-INF:BANDWIDTH=600000,RESOLUTION=640x360\n"
                           "sd.m3u8\n";

// Reduces a playlist to its address lines in file order, so a case can compare which variants
// survived without spelling out their tags.
QList<QByteArray> addresses(const QByteArray& playlist)
{
    QList<QByteArray> out;
    // The text ends in a newline, so split() yields a last empty piece; the blank test drops it
    // along with the empty line before hd-alt.m3u8.
    for (const QByteArray& line : playlist.split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            out << line.trimmed();
    return out;
}
}  // namespace

TEST(HlsVariantChoice, KeepsTheVariantsOfTheFirstPreferredHeightOnOffer)
{
    struct Case {
        const char* name;
        QList<int> preferred;
        QList<QByteArray> kept;
    };
    // With {480, 360} no variant has 480 lines, so the choice moves on to 360 and keeps sd.m3u8;
    // with {2160, 480} neither height matches and all four stay.
    const Case cases[] = {
        {"live list: 1080 first", {1080, 720, 360}, {"fhd.m3u8"}},
        {"on-demand list: 720, both of them", {720, 360}, {"hd.m3u8", "hd-alt.m3u8"}},
        {"first preference missing: next one", {480, 360}, {"sd.m3u8"}},
        {"none on offer: all kept", {2160, 480}, {"fhd.m3u8", "hd.m3u8", "hd-alt.m3u8", "sd.m3u8"}},
        {"no preferences: all kept", {}, {"fhd.m3u8", "hd.m3u8", "hd-alt.m3u8", "sd.m3u8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray out = keepPreferredVariants(kMaster, c.preferred);
        EXPECT_EQ(addresses(out), c.kept);
        EXPECT_TRUE(out.startsWith("#EXTM3U\n#EXT-X-VERSION:3\n")) << "the header tags stay";
    }
}

TEST(HlsVariantChoice, LeavesMediaPlaylistsAndVariantsWithoutResolutionAlone)
{
    // Segments follow EXTINF tags here, so there is no variant to choose and the bytes must come
    // back identical.
    const QByteArray media = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nseg0.ts\n#EXT-X-ENDLIST\n";
    EXPECT_EQ(keepPreferredVariants(media, {720, 360}), media);
    // Without RESOLUTION no height can match a preference, so both variants stay.
    const QByteArray noResolution = "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\na.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=2\nb.m3u8\n";
    EXPECT_EQ(keepPreferredVariants(noResolution, {720, 360}), noResolution);
}

// The user's stored quality is a cap: the tallest height up to it wins over the preference list;
// a stream whose variants are all taller plays its shortest.
TEST(HlsVariantChoice, AHeightCapKeepsTheTallestVariantsUpToIt)
{
    struct Case {
        const char* name;
        int cap;
        QList<QByteArray> kept;
    };
    const Case cases[] = {
        {"1080p: the tallest", 1080, {"fhd.m3u8"}},
        {"720p: both of 720", 720, {"hd.m3u8", "hd-alt.m3u8"}},
        {"480p: the 360 one below it", 480, {"sd.m3u8"}},
        {"below every variant: the shortest", 240, {"sd.m3u8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The preferences begin with 1080, which is on offer, so every case below that cap would
        // give fhd.m3u8 if the list still decided.
        EXPECT_EQ(addresses(keepPreferredVariants(kMaster, {1080, 720, 360}, c.cap)), c.kept);
    }
    EXPECT_EQ(heightUnderCap({0, 0}, 720), 0) << "no heights known";
    EXPECT_EQ(heightUnderCap({360, 720}, 0), 0) << "no cap";
    // The 0 is an unknown height and is passed over, 720 is above 480, and 360 is left.
    EXPECT_EQ(heightUnderCap({720, 0, 360}, 480), 360);
}
