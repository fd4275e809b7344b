#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace quorvel {

using ordered_json = nlohmann::ordered_json;

// Where one container lives on disk and how it is read and written: "<name>.gs" with the previous
// content kept in "<name>.bak". A write goes to "<name>.gs.tmp", is flushed to disk, and only
// then replaces the file, so a crash leaves the old or the new content, never a torn one.
class ContainerFile {
public:
    static constexpr int kMaxDepth = 256;

    ContainerFile(QString directory, QString name);

    QString mainPath() const;
    QString backupPath() const;
    QString tempPath() const;

    struct Loaded {
        ordered_json data = ordered_json::object();
        QStringList notes;  // what recovery did, for the log
    };
    // Reads the container, falling back to the finished temporary file and then to the backup.
    // A file that does not parse is moved aside (never overwritten) and noted.
    Loaded load() const;

    bool write(const QByteArray& bytes, QString* error) const;

    // Parses a container document; throws std::exception with a readable message.
    static ordered_json parse(const QByteArray& bytes);

private:
    QString directory_;
    QString name_;
};

}  // namespace quorvel
