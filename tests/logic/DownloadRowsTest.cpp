// The downloads screen's rules: a record's state, its percentage, the pace and time left, and
// the row model that updates rows in place.
#include "logic/downloads/DownloadRows.h"
#include "presentation/downloads/DownloadListModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::downloads;

TEST(DownloadRows, StateOfARecord)
{
    auto record = [](bool completed, bool paused) {
        DownloadModel r;
        r.isCompleted = completed;
        r.isPaused = paused;
        return r;
    };
    // A row lists the two flags, the error text, whether the transfer has started and whether the
    // file exists, then the state. For a completed record the file decides: present gives Done,
    // gone gives Missing. Otherwise an error counts only while the record is paused, so a leftover
    // error on a running one is ignored.
    const struct {
        bool completed, paused;
        const char* error;
        bool started, exists;
        RowState expected;
    } cases[] = {
        {false, false, "", false, false, RowState::Queued},
        {false, false, "", true, false, RowState::Running},
        {false, true, "", true, false, RowState::Paused},
        {false, true, "the transfer ended after 10 of 20 bytes", true, false, RowState::Failed},
        {false, false, "old failure", true, false, RowState::Running},  // started again
        {true, false, "", false, true, RowState::Done},
        {true, false, "", false, false, RowState::Missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stateName(rowState(record(c.completed, c.paused), QString::fromLatin1(c.error), c.started, c.exists)),
                  stateName(c.expected))
            << c.completed << c.paused << c.error << c.started << c.exists;
}

TEST(DownloadRows, PercentPaceAndTimeLeft)
{
    // Fractions are rounded and held within 0 to 100: 0.456 gives 46, 1.7 gives 100, and NaN falls
    // back to 0 rather than reaching the screen.
    EXPECT_EQ(percentText(0.456), QStringLiteral("46%"));
    EXPECT_EQ(percentText(0), QStringLiteral("0%"));
    EXPECT_EQ(percentText(1.7), QStringLiteral("100%"));
    EXPECT_EQ(percentText(std::nan("")), QStringLiteral("0%"));

    TransferRate rate;
    EXPECT_EQ(rate.bytesPerSecond(), 0);
    rate.add(0, 0);
    rate.add(100, 50'000);
    EXPECT_EQ(rate.bytesPerSecond(), 0) << "too short a moment to tell";
    rate.add(1000, 1'000'000);
    EXPECT_DOUBLE_EQ(rate.bytesPerSecond(), 1'000'000);
    // The argument is the full size: 10,000,000 less the 1,000,000 already there, at 1,000,000
    // bytes a second, leaves 9 seconds.
    EXPECT_EQ(rate.secondsLeft(10'000'000), 9);
    EXPECT_EQ(rate.secondsLeft(0), -1) << "unknown size";
    // Old samples leave the window: the pace follows a slower link.
    for (int s = 2; s <= 12; ++s)
        rate.add(s * 1000, 1'000'000 + (s - 1) * 100'000);
    // The last sample is 2,100,000 bytes at 12 s. Measured from the very first sample that would
    // be 175,000 a second; the expected 100,000 needs the early fast samples gone.
    EXPECT_NEAR(rate.bytesPerSecond(), 100'000, 1);
    // A restart (fewer bytes than before) starts the measure over.
    rate.add(13'000, 10);
    EXPECT_EQ(rate.bytesPerSecond(), 0);

    auto en = [](const QString& key) { return key == QLatin1String("time_left") ? QStringLiteral("{} left") : key; };
    EXPECT_EQ(timeLeftText(45, en), QStringLiteral("45 s left"));
    // Minutes are rounded up, so 61 s becomes 2 min; 3900 s is one hour and 300 s, with the
    // minutes padded to two digits.
    EXPECT_EQ(timeLeftText(61, en), QStringLiteral("2 min left"));
    EXPECT_EQ(timeLeftText(3900, en), QStringLiteral("1 h 05 min left"));
    EXPECT_EQ(timeLeftText(-1, en), QString());
    EXPECT_EQ(speedText(1.5 * 1024 * 1024), QStringLiteral("1.50 MB/s"));

    // The row's line by state.
    auto texts = [](const QString& key) { return key == QLatin1String("time_left") ? QStringLiteral("{} left") : QLatin1Char('<') + key + QLatin1Char('>'); };
    TransferRate measured;
    measured.add(0, 0);
    measured.add(1000, 1024 * 1024);
    // One MB here is 1024 * 1024 bytes: 3 MB in total less 1 MB done, at 1 MB/s, leaves 2 s.
    EXPECT_EQ(statusText(RowState::Running, measured, 3 * 1024 * 1024, QString(), texts), QStringLiteral("1.00 MB/s · 2 s left"));
    EXPECT_EQ(statusText(RowState::Running, measured, 0, QString(), texts), QStringLiteral("1.00 MB/s")) << "size unknown";
    EXPECT_EQ(statusText(RowState::Running, TransferRate(), 100, QString(), texts), QString()) << "not measured yet";
    EXPECT_EQ(statusText(RowState::Failed, TransferRate(), 0, QStringLiteral("cut"), texts), QStringLiteral("<download_failed>: cut"));
    EXPECT_EQ(statusText(RowState::Missing, TransferRate(), 0, QString(), texts), QStringLiteral("<download_missing>"));
}

TEST(DownloadRows, TheModelUpdatesRowsInPlace)
{
    DownloadListModel model;
    auto row = [](const char* id, const char* state, double fraction) {
        DownloadListModel::Row r;
        r.id = QString::fromLatin1(id);
        r.state = QString::fromLatin1(state);
        r.fraction = fraction;
        return r;
    };
    model.sync({row("a", "running", 0.1), row("b", "paused", 0.5)});
    ASSERT_EQ(model.rowCount(), 2);
    // The spies are attached after the first sync, so its two inserted rows are not counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.sync({row("a", "running", 0.2), row("b", "paused", 0.5)});
    EXPECT_EQ(changed.count(), 1) << "only the row whose progress moved";
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(inserted.count() + removed.count() + reset.count(), 0);

    // Rows are matched by id: a goes, b stays and moves up to row 0, c is added, with one signal
    // each for removal and insertion.
    model.sync({row("b", "paused", 0.5), row("c", "queued", 0)});
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), DownloadListModel::IdRole).toString(), QStringLiteral("b"));
    EXPECT_EQ(model.data(model.index(1), DownloadListModel::IdRole).toString(), QStringLiteral("c"));
    model.sync({});
    EXPECT_EQ(model.rowCount(), 0);
    // Even emptying the list removes rows instead of resetting the model; a reset would make
    // attached views drop their selection and current row.
    EXPECT_EQ(reset.count(), 0);
}
