#pragma once

// The programme guide kept on disk: one SQLite database per profile, with the guide's channels,
// which catalogue channels they describe (and at what shift), and their programmes indexed by
// channel and start, so a window of the guide is one query.
//
// A new guide is written by a GuideWriter into a file of its own beside the store and takes the
// store's place in one rename once it is complete: a failed or cut import leaves the guide
// before it whole, and readers never see half a guide.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quorvel::guide {

struct StoredProgramme {
    qint64 start = 0, stop = 0;  // UTC seconds, the channel's shift applied
    QString title, subTitle, description, category, icon;
    int season = 0, episode = 0;
};

struct StoredChannel {
    QString id;
    QString name;
    QString icon;
};

class GuideWriter {
public:
    // Starts a new guide for the store at `storePath`; nothing (and `why`) when it cannot be made.
    static std::unique_ptr<GuideWriter> create(const QString& storePath, QString* why);
    ~GuideWriter();  // without commit(): the new guide is thrown away

    // The row of a guide channel, added when new.
    qint64 addChannel(const QString& id, const QString& name, const QString& icon);
    void addCatalogueChannel(const QString& streamId, qint64 channelRow, qint64 shiftSeconds);
    // `stop` may be unknown: it becomes the start of the channel's next programme at commit.
    void addProgramme(qint64 channelRow, qint64 start, std::optional<qint64> stop, const QString& title, const QString& subTitle,
                      const QString& description, const QString& category, const QString& icon, int season, int episode);
    void setInfo(const QString& key, const QString& value);
    // Finishes the guide and puts it in the store's place. Programmes whose stop stayed unknown
    // (the last of a channel) are dropped; their count is `*droppedWithoutStop`.
    bool commit(QString* why, qint64* droppedWithoutStop = nullptr);
    QString error() const { return error_; }

private:
    GuideWriter() = default;
    bool exec(const char* sql);
    void flushIfFull();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertChannel_ = nullptr;
    sqlite3_stmt* insertCatalogue_ = nullptr;
    sqlite3_stmt* insertProgramme_ = nullptr;
    sqlite3_stmt* insertInfo_ = nullptr;
    QString storePath_, path_, error_;
    int inBatch_ = 0;
};

class GuideStore {
public:
    // Reads the store at `path` (none yet: an empty guide).
    explicit GuideStore(QString path);
    ~GuideStore();
    GuideStore(const GuideStore&) = delete;
    GuideStore& operator=(const GuideStore&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    // After an import replaced the file.
    void reopen();

    // The programmes of a catalogue channel that overlap [from, to), in time order.
    std::vector<StoredProgramme> programmes(const QString& streamId, qint64 from, qint64 to) const;
    // Whether the guide describes this catalogue channel.
    bool describes(const QString& streamId) const;
    // The programmes of a guide channel by its guide id (no shift), in time order.
    std::vector<StoredProgramme> guideChannelProgrammes(const QString& guideId) const;
    std::vector<StoredChannel> channels() const;
    qint64 programmeCount() const;
    QString info(const QString& key) const;

    // The profile's store file in the data directory.
    static QString pathFor(const QString& profileKey);

private:
    QString path_;
    sqlite3* db_ = nullptr;
};

}  // namespace quorvel::guide
