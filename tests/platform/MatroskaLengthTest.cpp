// Reading a Matroska file's length from its head and tail, on files ffmpeg made: one muxed on the
// fly (no length, no index), one written whole, and what is no Matroska at all.
#include "platform/media/MatroskaLength.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

const QString kMedia = QStringLiteral(QUORVEL_DEMO_MEDIA_DIR);

struct Ends {
    QByteArray head, tail;
};

Ends endsOf(const QString& name, qsizetype tailBytes = 2 * 1024 * 1024)
{
    QFile file(kMedia + QLatin1Char('/') + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    Ends ends;
    ends.head = file.read(64 * 1024);
    file.seek(std::max<qint64>(0, file.size() - tailBytes));
    ends.tail = file.read(tailBytes);
    return ends;
}

}  // namespace

TEST(MatroskaLength, ReadsTheLastClusterOfFilesWithAndWithoutALength)
{
    // Both are 20 s of 25 frames a second: the last block starts one frame before the end.
    for (const char* name : {"streamed.mkv", "multi.mkv"}) {
        SCOPED_TRACE(name);
        const Ends ends = endsOf(QString::fromLatin1(name));
        ASSERT_TRUE(looksLikeMatroska(ends.head));
        const auto seconds = matroskaLengthSeconds(ends.head, ends.tail);
        ASSERT_TRUE(seconds.has_value());
        EXPECT_NEAR(*seconds, 20.0, 0.5);
    }
    // A tail too short to hold the last cluster's start still finds an earlier one when there is
    // one in it; with none at all, nothing.
    const Ends streamed = endsOf(QStringLiteral("streamed.mkv"));
    EXPECT_FALSE(matroskaLengthSeconds(streamed.head, streamed.tail.right(3)).has_value());
    const auto fromShortTail = matroskaLengthSeconds(streamed.head, endsOf(QStringLiteral("streamed.mkv"), 200 * 1024).tail);
    ASSERT_TRUE(fromShortTail.has_value());
    EXPECT_GT(*fromShortTail, 15.0);
}

TEST(MatroskaLength, WhatIsNoMatroskaHasNone)
{
    const Ends mp4 = endsOf(QStringLiteral("movie_short.mp4"));
    EXPECT_FALSE(looksLikeMatroska(mp4.head));
    EXPECT_FALSE(matroskaLengthSeconds(mp4.head, mp4.tail).has_value());
    // A Matroska tail behind a head that is none.
    const Ends mkv = endsOf(QStringLiteral("streamed.mkv"));
    EXPECT_FALSE(matroskaLengthSeconds(mp4.head, mkv.tail).has_value());
    EXPECT_FALSE(matroskaLengthSeconds(QByteArray(), QByteArray()).has_value());
}
