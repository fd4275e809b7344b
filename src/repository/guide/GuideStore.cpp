/*
 * Builds a guide as an SQLite file and answers queries from the finished one. `GuideWriter` fills
 * a separate ".importing" file in batches, and `commit` completes, syncs and renames it over the
 * store, so an unfinished import never replaces a working guide. `GuideStore` reads the store
 * through a read-only connection and must call `reopen` to see a newly committed guide. Times are
 * stored unshifted; a catalogue row holds the shift that `programmes` applies while reading.
 */
#include "repository/guide/GuideStore.h"

#include "repository/locale/DataDirectory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace quorvel::guide {

namespace {

constexpr int kBatch = 20000;  // programmes per transaction while importing

const char* kSchema = R"(
CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE channels(row INTEGER PRIMARY KEY, id TEXT NOT NULL UNIQUE, name TEXT, icon TEXT);
CREATE TABLE catalogue(stream_id TEXT PRIMARY KEY, channel INTEGER NOT NULL, shift INTEGER NOT NULL);
CREATE TABLE programmes(channel INTEGER NOT NULL, start INTEGER NOT NULL, stop INTEGER, title TEXT, sub_title TEXT,
                        description TEXT, category TEXT, icon TEXT, season INTEGER, episode INTEGER);
)";

// The longest programme a window query looks back for (programmes that started before the
// window and still run in it).
constexpr qint64 kLongestProgramme = 2 * 86400;

// Empty text is stored as NULL, which `columnText` turns back into an empty string. In a key this
// matters: an empty channel id breaks NOT NULL, and a lookup with it finds nothing, as `= NULL` is
// never true.
void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    if (text.isEmpty()) {
        sqlite3_bind_null(statement, index);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    // SQLite must take its own copy, because `utf8` is gone when this function returns, before the
    // statement is stepped.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* statement, int column)
{
    // The text is fetched before its length: this call may convert the value, and the byte count
    // must be that of the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

// Reads by position, so each query that uses it must select these nine columns in this order. A
// NULL season or episode reads as 0.
StoredProgramme programmeAt(sqlite3_stmt* statement)
{
    StoredProgramme p;
    p.start = sqlite3_column_int64(statement, 0);
    p.stop = sqlite3_column_int64(statement, 1);
    p.title = columnText(statement, 2);
    p.subTitle = columnText(statement, 3);
    p.description = columnText(statement, 4);
    p.category = columnText(statement, 5);
    p.icon = columnText(statement, 6);
    p.season = sqlite3_column_int(statement, 7);
    p.episode = sqlite3_column_int(statement, 8);
    return p;
}

// A prepared statement that finalises itself.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    // With no database, or when preparing fails, `handle` stays null and the statement tests
    // false; queries rely on this to return empty results while no store is open.
    Statement(sqlite3* db, const char* sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &handle, nullptr);
    }
    ~Statement() { sqlite3_finalize(handle); }
    explicit operator bool() const { return handle != nullptr; }
};

// Forces what was written to `path` onto the disk. A read-only descriptor is enough, and it also
// works for a folder, which `commit` needs.
bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Every early return destroys `writer`, and its destructor closes the database and removes the
// partial file. `why` must not be null.
std::unique_ptr<GuideWriter> GuideWriter::create(const QString& storePath, QString* why)
{
    std::unique_ptr<GuideWriter> writer(new GuideWriter);
    writer->storePath_ = storePath;
    writer->path_ = storePath + QStringLiteral(".importing");
    QDir().mkpath(QFileInfo(storePath).absolutePath());
    QFile::remove(writer->path_);  // what a process that died while importing left
    const QByteArray name = QFile::encodeName(writer->path_);
    if (sqlite3_open_v2(name.constData(), &writer->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        *why = QStringLiteral("the guide file cannot be made: ") + QString::fromUtf8(sqlite3_errmsg(writer->db_));
        return nullptr;
    }
    // A file of its own, thrown away unless complete: no journal is needed.
    if (!writer->exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-16000; PRAGMA temp_store=FILE;") ||
        !writer->exec(kSchema)) {
        *why = writer->error_;
        return nullptr;
    }
    // Inserts can be prepared only now, since SQLite checks table names while preparing and the
    // schema has just been created.
    sqlite3_prepare_v2(writer->db_, "INSERT INTO channels(id, name, icon) VALUES(?, ?, ?)", -1, &writer->insertChannel_, nullptr);
    sqlite3_prepare_v2(writer->db_, "INSERT OR REPLACE INTO catalogue(stream_id, channel, shift) VALUES(?, ?, ?)", -1, &writer->insertCatalogue_,
                       nullptr);
    sqlite3_prepare_v2(writer->db_,
                       "INSERT INTO programmes(channel, start, stop, title, sub_title, description, category, icon, season, episode) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &writer->insertProgramme_, nullptr);
    sqlite3_prepare_v2(writer->db_, "INSERT OR REPLACE INTO info(key, value) VALUES(?, ?)", -1, &writer->insertInfo_, nullptr);
    // The transaction begun here stays open between calls; `flushIfFull` and `commit` both count
    // on it to have something to commit.
    if (!writer->insertChannel_ || !writer->insertCatalogue_ || !writer->insertProgramme_ || !writer->insertInfo_ || !writer->exec("BEGIN")) {
        *why = QStringLiteral("the guide file cannot be written: ") + QString::fromUtf8(sqlite3_errmsg(writer->db_));
        return nullptr;
    }
    return writer;
}

GuideWriter::~GuideWriter()
{
    // Statements go before the connection, because `sqlite3_close` refuses to close while one is
    // left.
    for (sqlite3_stmt* statement : {insertChannel_, insertCatalogue_, insertProgramme_, insertInfo_})
        sqlite3_finalize(statement);
    // A connection still held means `commit` did not get as far as closing it, so the file is
    // unfinished and is deleted. After a successful commit `db_` is null and nothing is removed.
    if (db_) {
        sqlite3_close(db_);
        QFile::remove(path_);
    }
}

bool GuideWriter::exec(const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // The first error is kept and never cleared: later ones are often mere consequences, and
    // `commit` refuses the import as long as one is set.
    if (error_.isEmpty())
        error_ = QStringLiteral("the guide file cannot be written: ") + QString::fromUtf8(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return false;
}

// Returns the row that programmes and catalogue entries refer to. A repeated id gets the existing
// row, whose first name and icon stand; -1 means that the channel was neither inserted nor found.
qint64 GuideWriter::addChannel(const QString& id, const QString& name, const QString& icon)
{
    bindText(insertChannel_, 1, id);
    bindText(insertChannel_, 2, name);
    bindText(insertChannel_, 3, icon);
    const int result = sqlite3_step(insertChannel_);
    sqlite3_reset(insertChannel_);
    if (result != SQLITE_DONE) {
        // Already there (a guide that lists a channel twice): its row.
        Statement find(db_, "SELECT row FROM channels WHERE id = ?");
        bindText(find.handle, 1, id);
        return sqlite3_step(find.handle) == SQLITE_ROW ? sqlite3_column_int64(find.handle, 0) : -1;
    }
    // `row` is an INTEGER PRIMARY KEY, hence the same number as the rowid.
    return sqlite3_last_insert_rowid(db_);
}

// `channelRow` is the number `addChannel` returned. A stream id has one entry, so adding it again
// replaces its channel and shift.
void GuideWriter::addCatalogueChannel(const QString& streamId, qint64 channelRow, qint64 shiftSeconds)
{
    bindText(insertCatalogue_, 1, streamId);
    sqlite3_bind_int64(insertCatalogue_, 2, channelRow);
    sqlite3_bind_int64(insertCatalogue_, 3, shiftSeconds);
    sqlite3_step(insertCatalogue_);
    sqlite3_reset(insertCatalogue_);
}

void GuideWriter::addProgramme(qint64 channelRow, qint64 start, std::optional<qint64> stop, const QString& title, const QString& subTitle,
                               const QString& description, const QString& category, const QString& icon, int season, int episode)
{
    sqlite3_stmt* s = insertProgramme_;
    // Bindings survive `sqlite3_reset`, so every parameter is set on each call; otherwise a
    // missing stop would inherit the previous programme's.
    sqlite3_bind_int64(s, 1, channelRow);
    sqlite3_bind_int64(s, 2, start);
    if (stop)
        sqlite3_bind_int64(s, 3, *stop);
    else
        sqlite3_bind_null(s, 3);
    bindText(s, 4, title);
    bindText(s, 5, subTitle);
    bindText(s, 6, description);
    bindText(s, 7, category);
    bindText(s, 8, icon);
    sqlite3_bind_int(s, 9, season);
    sqlite3_bind_int(s, 10, episode);
    // A failure is not returned here but remembered, and makes `commit` fail at the end.
    if (sqlite3_step(s) != SQLITE_DONE && error_.isEmpty())
        error_ = QStringLiteral("the guide file cannot be written: ") + QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_reset(s);
    flushIfFull();
}

void GuideWriter::setInfo(const QString& key, const QString& value)
{
    bindText(insertInfo_, 1, key);
    bindText(insertInfo_, 2, value);
    sqlite3_step(insertInfo_);
    sqlite3_reset(insertInfo_);
}

void GuideWriter::flushIfFull()
{
    // The 20000th programme closes the batch: the count returns to 0 and a new transaction is
    // opened at once, so the following inserts are batched too.
    if (++inBatch_ < kBatch)
        return;
    inBatch_ = 0;
    exec("COMMIT");
    exec("BEGIN");
}

// Fills in missing stops, drops unusable programmes and puts the file in the store's place. With
// starts 100, 200 and 300 on one channel and no stops, the first two end at 200 and 300, and the
// last, having no successor, is dropped. Programmes sharing a start get the same stop, as only a
// strictly later start counts.
bool GuideWriter::commit(QString* why, qint64* droppedWithoutStop)
{
    // The index first: filling in the missing stops looks up each channel's next start.
    const bool built = exec("CREATE INDEX programmes_by_time ON programmes(channel, start)") &&
                       exec("UPDATE programmes AS p SET stop = (SELECT MIN(n.start) FROM programmes AS n "
                            "WHERE n.channel = p.channel AND n.start > p.start) WHERE p.stop IS NULL");
    qint64 dropped = 0;
    if (built) {
        exec("DELETE FROM programmes WHERE stop IS NULL OR stop <= start");
        // Must directly follow the DELETE, as it reports the latest statement's changes. The count
        // includes programmes that had a stop at or before their start.
        dropped = sqlite3_changes(db_);
    }
    // `error_` also holds failures from earlier inserts and batch commits, so an import that lost
    // a programme on the way is refused here.
    if (!built || !error_.isEmpty() || !exec("COMMIT") || !exec("ANALYZE")) {
        *why = error_;
        return false;
    }
    if (droppedWithoutStop)
        *droppedWithoutStop = dropped;
    // An unfinalised statement would keep the connection from closing; the null keeps the
    // destructor from finalising it twice.
    for (sqlite3_stmt** statement : {&insertChannel_, &insertCatalogue_, &insertProgramme_, &insertInfo_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (sqlite3_close(db_) != SQLITE_OK) {
        *why = QStringLiteral("the guide file cannot be closed");
        return false;
    }
    // From here the destructor leaves the file alone, so a failure below has to remove it itself.
    db_ = nullptr;
    // The contents reach the disk before the name changes, so a crash cannot leave the store's
    // name on a half-written file. The rename replaces the old guide in one step; a reader that
    // has it open goes on reading the old file.
    if (!syncFile(path_) || std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(storePath_).constData()) != 0) {
        *why = QStringLiteral("the new guide cannot take the old one's place");
        QFile::remove(path_);
        return false;
    }
    // Syncing the folder makes the rename itself last through a power loss.
    syncFile(QFileInfo(storePath_).absolutePath());
    return true;
}

GuideStore::GuideStore(QString path) : path_(std::move(path)) { reopen(); }

GuideStore::~GuideStore() { sqlite3_close(db_); }

// Needed after each commit, since an open connection stays with the file that was replaced. With
// no file, `db_` is null and queries answer as for an empty guide.
void GuideStore::reopen()
{
    sqlite3_close(db_);
    db_ = nullptr;
    if (!QFileInfo::exists(path_))
        return;
    const QByteArray name = QFile::encodeName(path_);
    // Without SQLite's mutex, one connection must not be used by two threads at once.
    if (sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a connection, which has to be closed.
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

// Finds programmes that overlap `from` to `to`, both in shifted time, and returns them shifted.
// With a shift of 3600 and a window of 10000 to 20000, it looks for stops after 6400 and starts
// before 16400. The lower bound on the start, two days before the window, lets the index skip
// older rows; a longer programme that began before it is not found.
std::vector<StoredProgramme> GuideStore::programmes(const QString& streamId, qint64 from, qint64 to) const
{
    std::vector<StoredProgramme> list;
    Statement query(db_,
                    "SELECT p.start + c.shift, p.stop + c.shift, p.title, p.sub_title, p.description, p.category, p.icon, p.season, p.episode "
                    "FROM catalogue AS c JOIN programmes AS p ON p.channel = c.channel "
                    "WHERE c.stream_id = ?1 AND p.start >= ?2 - c.shift - ?4 AND p.start < ?3 - c.shift AND p.stop > ?2 - c.shift "
                    "ORDER BY p.start, p.rowid");
    if (!query)
        return list;
    bindText(query.handle, 1, streamId);
    sqlite3_bind_int64(query.handle, 2, from);
    sqlite3_bind_int64(query.handle, 3, to);
    sqlite3_bind_int64(query.handle, 4, kLongestProgramme);
    while (sqlite3_step(query.handle) == SQLITE_ROW)
        list.push_back(programmeAt(query.handle));
    return list;
}

// True once the stream is tied to a guide channel, even if that channel has no programmes.
bool GuideStore::describes(const QString& streamId) const
{
    Statement query(db_, "SELECT 1 FROM catalogue WHERE stream_id = ?");
    if (!query)
        return false;
    bindText(query.handle, 1, streamId);
    return sqlite3_step(query.handle) == SQLITE_ROW;
}

// Looks up by the guide's own id, matched exactly, and leaves times unshifted, as no catalogue
// entry is involved.
std::vector<StoredProgramme> GuideStore::guideChannelProgrammes(const QString& guideId) const
{
    std::vector<StoredProgramme> list;
    Statement query(db_,
                    "SELECT p.start, p.stop, p.title, p.sub_title, p.description, p.category, p.icon, p.season, p.episode "
                    "FROM channels AS c JOIN programmes AS p ON p.channel = c.row WHERE c.id = ? ORDER BY p.start");
    if (!query)
        return list;
    bindText(query.handle, 1, guideId);
    while (sqlite3_step(query.handle) == SQLITE_ROW)
        list.push_back(programmeAt(query.handle));
    return list;
}

std::vector<StoredChannel> GuideStore::channels() const
{
    std::vector<StoredChannel> list;
    // Rows are numbered as channels are added, so this is the order of the import.
    Statement query(db_, "SELECT id, name, icon FROM channels ORDER BY row");
    while (query && sqlite3_step(query.handle) == SQLITE_ROW)
        list.push_back({columnText(query.handle, 0), columnText(query.handle, 1), columnText(query.handle, 2)});
    return list;
}

qint64 GuideStore::programmeCount() const
{
    Statement query(db_, "SELECT COUNT(*) FROM programmes");
    return query && sqlite3_step(query.handle) == SQLITE_ROW ? sqlite3_column_int64(query.handle, 0) : 0;
}

QString GuideStore::info(const QString& key) const
{
    Statement query(db_, "SELECT value FROM info WHERE key = ?");
    if (!query)
        return {};
    bindText(query.handle, 1, key);
    // A key that is absent and one stored with empty text give the same empty result.
    return sqlite3_step(query.handle) == SQLITE_ROW ? columnText(query.handle, 0) : QString();
}

QString GuideStore::pathFor(const QString& profileKey)
{
    // Named by a digest: the key holds a user name, which a panel, a playlist link or a backup
    // chooses and which may hold "/" or "..".
    const QDir folder(DataDirectory::path());
    // 32 hex digits keep 128 bits of the digest. The same key must always give the same name, or a
    // stored guide would no longer be found.
    const QByteArray digest = QCryptographicHash::hash(profileKey.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const QString path = folder.filePath(QStringLiteral("guide-%1.sqlite").arg(QString::fromLatin1(digest)));
    // Versions before named it by the key itself: a guide kept under a plain name moves over.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9@._+-]{1,200}$"));
    // The pattern admits no "/", so the old name cannot lead out of the folder.
    if (plain.match(profileKey).hasMatch() && !profileKey.contains(QLatin1String(".."))) {
        const QString old = folder.filePath(QStringLiteral("guide-%1.sqlite").arg(profileKey));
        // A guide already under the new name wins; the old file is then left where it is.
        if (QFileInfo(old).isFile() && !QFileInfo::exists(path))
            QFile::rename(old, path);
    }
    return path;
}

}  // namespace quorvel::guide
