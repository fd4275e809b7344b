#include "repository/locale/ContainerFile.h"
#include "repository/locale/JsonContainer.h"
#include "repository/models/json/JsonText.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

using namespace quorvel;
namespace json = quorvel::json;
using quorvel::test::readFile;
using quorvel::test::writeFile;

namespace {

// Blocks until the write has finished, so the caller can inspect the files straight afterwards.
// The result is the write's own outcome, which lets tests expect failure as well as success.
bool writeAndWait(JsonContainer& container, const std::string& key, ordered_json value)
{
    auto future = container.write(key, std::move(value));
    future.waitForFinished();
    return future.result();
}

QStringList asideFiles(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
}

}  // namespace

TEST(Container, WritesPersistAndThePreviousContentBecomesTheBackup)
{
    test::TempDataDir data;
    {
        JsonContainer container(data.path(), QStringLiteral("settings"));
        EXPECT_FALSE(container.read("a").has_value());
        ASSERT_TRUE(writeAndWait(container, "a", 1));
        ASSERT_TRUE(writeAndWait(container, "b", "two"));
        // Two writes of one key in a row: the later one wins, in memory and on disk.
        container.write("a", 10);
        ASSERT_TRUE(writeAndWait(container, "a", 11));
        EXPECT_EQ(container.read("a"), ordered_json(11));
        // The key is written and awaited first so that one file version contains it. Removing it
        // makes the next version, and the backup must then be the one that still has it.
        ASSERT_TRUE(writeAndWait(container, "gone", true));
        container.remove("gone");
        // The removal gives no future to wait on here, so the flush is what makes sure it reached
        // the disk before the files are read.
        auto flushed = container.flush();
        flushed.waitForFinished();
        EXPECT_TRUE(flushed.result());
    }
    const ordered_json onDisk = ContainerFile::parse(readFile(data.file(QStringLiteral("settings.gs"))));
    // Comparing dumped text checks key order too: rewriting "a" must leave it ahead of "b".
    EXPECT_EQ(json::dump(onDisk), R"({"a":11,"b":"two"})");
    const ordered_json backup = ContainerFile::parse(readFile(data.file(QStringLiteral("settings.bak"))));
    EXPECT_EQ(json::dump(backup), R"({"a":11,"b":"two","gone":true})");
    EXPECT_FALSE(QFileInfo::exists(data.file(QStringLiteral("settings.gs.tmp"))));

    JsonContainer reopened(data.path(), QStringLiteral("settings"));
    EXPECT_EQ(reopened.read("b"), ordered_json("two"));
    EXPECT_TRUE(reopened.loadNotes().isEmpty());
}

TEST(Container, UnreadableFilesAreKeptAsideAndTheBestCopyIsUsed)
{
    struct Case {
        const char* name;
        QByteArray main;            // empty: no main file
        QByteArray temp;            // empty: no temporary file
        QByteArray backup;          // empty: no backup
        const char* expected;       // the content the container starts with
        int keptAside;              // unreadable files moved aside
    };
    // The brackets balance, so the syntax is valid; the nesting depth alone has to make this file
    // count as unreadable.
    const QByteArray deep = QByteArray("{\"x\":") + QByteArray(5000, '[') + QByteArray(5000, ']') + "}";
    // A readable main file wins, even beside a torn temporary one, which is then not counted as
    // kept aside. With no main file, a complete temporary file ("new") beats the backup ("old").
    // Valid JSON that is not an object, such as [1,2], counts as unreadable. The binary row passes
    // its length because the bytes include a zero.
    const Case cases[] = {
        {"corrupt main, good backup", "{\"user\": {\"na", "", R"({"user":"old"})", R"({"user":"old"})", 1},
        {"corrupt main, no backup", "not json at all", "", "", "{}", 1},
        {"corrupt main, corrupt backup", "{", "", "[1,2]", "{}", 2},
        {"main is an array", "[]", "", R"({"k":1})", R"({"k":1})", 1},
        {"deeply nested main", deep, "", R"({"k":2})", R"({"k":2})", 1},
        {"died before the final rename", "", R"({"k":"new"})", R"({"k":"old"})", R"({"k":"new"})", 0},
        {"died while writing the temporary file", R"({"k":"cur"})", R"({"k":"ha)", R"({"k":"old"})", R"({"k":"cur"})", 0},
        {"binary garbage", QByteArray("\xff\xfe\x00\x01", 4), "", "", "{}", 1},
    };
    for (const Case& c : cases) {
        test::TempDataDir data;
        if (!c.main.isEmpty())
            writeFile(data.file(QStringLiteral("settings.gs")), c.main);
        if (!c.temp.isEmpty())
            writeFile(data.file(QStringLiteral("settings.gs.tmp")), c.temp);
        if (!c.backup.isEmpty())
            writeFile(data.file(QStringLiteral("settings.bak")), c.backup);

        JsonContainer container(data.path(), QStringLiteral("settings"));
        ordered_json all = ordered_json::object();
        for (const auto& key : container.keys())
            all[key] = *container.read(key);
        EXPECT_EQ(json::dump(all), c.expected) << c.name;

        const QStringList aside = asideFiles(data.path());
        EXPECT_EQ(aside.size(), c.keptAside) << c.name;
        // Each row that expects kept files has an unreadable main file, so searching for its bytes
        // is valid. A row with only a corrupt backup would fail this search.
        if (c.keptAside > 0) {
            EXPECT_FALSE(container.loadNotes().isEmpty()) << c.name;
            // The unreadable main file is kept byte for byte.
            bool found = false;
            for (const QString& name : aside)
                found = found || readFile(data.file(name)) == c.main;
            EXPECT_TRUE(found) << c.name;
        }
        // The next write does not destroy what was kept aside.
        ASSERT_TRUE(writeAndWait(container, "after", 1)) << c.name;
        EXPECT_EQ(asideFiles(data.path()).size(), c.keptAside) << c.name;
    }
}

TEST(Container, WriteFailuresAreReportedNotHidden)
{
    test::TempDataDir data;
    const QString folder = data.file(QStringLiteral("store"));
    QDir().mkpath(folder);
    JsonContainer container(folder, QStringLiteral("settings"));
    // Shows that the folder works at first, so the later failure can only come from replacing it.
    ASSERT_TRUE(writeAndWait(container, "a", 1));
    // The folder turns into a file: nothing can be written there any more.
    QDir(folder).removeRecursively();
    writeFile(folder, "in the way");
    EXPECT_FALSE(writeAndWait(container, "a", 2));
    EXPECT_FALSE(container.lastWriteError().isEmpty());
    // Memory still holds the value, so nothing the user did is lost while the program runs.
    EXPECT_EQ(container.read("a"), ordered_json(2));
}

TEST(Container, AKilledWriterLeavesTheOldOrTheNewFileNeverATornOne)
{
    test::TempDataDir data;
    // Carried across rounds: the child resumes from the stored counter in the same folder, so
    // values must not drop from one round to the next.
    long long lastSeen = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess child;
        child.start(QStringLiteral(QUORVEL_BIN_DIR "/container-writer-child"), {data.path()});
        ASSERT_TRUE(child.waitForStarted());
        // Let it get some writes done, then kill it at an arbitrary moment.
        ASSERT_TRUE(child.waitForReadyRead(10000));
        // The child prints only after a write has finished, so at least one version is on disk by
        // now. The upper bound is exclusive, giving a delay of 5 to 59 ms.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 60));
        child.kill();
        // The child must be gone before the folder is opened, or it could still be changing the
        // files.
        child.waitForFinished();
        const QList<QByteArray> printed = child.readAllStandardOutput().trimmed().split('\n');
        // The kill can fall between finishing a write and printing its number, so the stored
        // counter may be ahead of this one. Hence the check for at least, not equal.
        const long long lastConfirmed = printed.isEmpty() ? 0 : printed.last().toLongLong();

        JsonContainer container(data.path(), QStringLiteral("settings"));
        EXPECT_TRUE(asideFiles(data.path()).isEmpty()) << "round " << round << ": a torn file was found";
        const auto state = container.read("state");
        ASSERT_TRUE(state.has_value()) << "round " << round;
        const long long value = state->at("counter").get<long long>();
        // Every write the child saw completed is on disk; nothing goes backwards.
        EXPECT_GE(value, lastConfirmed) << "round " << round;
        EXPECT_GE(value, lastSeen) << "round " << round;
        const std::string payload = state->at("payload").get<std::string>();
        // Rebuilds the payload by the child's formula: counter 27 gives 20027 copies of 'b'. A mix
        // of two versions would differ in length or letter.
        EXPECT_EQ(payload, std::string(size_t(20000 + value % 5000), char('a' + value % 26))) << "round " << round;
        lastSeen = value;
    }
    EXPECT_GT(lastSeen, 0);
}

// Two crashes in a row: one between the renames of a write (as earlier versions could leave it:
// the main file gone, the finished temporary file and the backup there), one in the middle of the
// next write's temporary file. The newest content survives both; the backup always holds the
// content before the main file's, never the main file's only copy.
TEST(Container, AnyTwoCrashesKeepTheNewestContent)
{
    test::TempDataDir data;
    const ContainerFile file(data.path(), QStringLiteral("favorites"));
    QString error;
    ASSERT_TRUE(file.write(R"({"generation":1})", &error)) << error.toStdString();
    ASSERT_TRUE(file.write(R"({"generation":2})", &error)) << error.toStdString();
    EXPECT_EQ(json::dump(ContainerFile::parse(readFile(file.backupPath()))), R"({"generation":1})");

    // The first crash: the main file renamed to the backup, the new content still in the temporary file.
    ASSERT_TRUE(QFile::remove(file.backupPath()));
    ASSERT_TRUE(QFile::rename(file.mainPath(), file.backupPath()));
    writeFile(file.tempPath(), R"({"generation":3})");
    const ContainerFile::Loaded first = file.load();
    EXPECT_EQ(json::dump(first.data), R"({"generation":3})");
    EXPECT_TRUE(QFileInfo::exists(file.mainPath())) << "the finished write takes the main name at once";

    // The second crash: the next write's temporary file torn.
    writeFile(file.tempPath(), R"({"generation":)");
    const ContainerFile::Loaded second = file.load();
    EXPECT_EQ(json::dump(second.data), R"({"generation":3})") << second.notes.join(QLatin1Char('\n')).toStdString();

    // A write after all that keeps the one before as its backup.
    ASSERT_TRUE(file.write(R"({"generation":4})", &error)) << error.toStdString();
    EXPECT_EQ(json::dump(file.load().data), R"({"generation":4})");
    EXPECT_EQ(json::dump(ContainerFile::parse(readFile(file.backupPath()))), R"({"generation":3})");
    EXPECT_FALSE(QFileInfo::exists(file.backupPath() + QStringLiteral(".tmp")));
}
