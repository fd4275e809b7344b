#pragma once

#include "repository/locale/JsonContainer.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {

struct StorageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The three containers of the program, opened once at start-up and kept for the process.
namespace Storage {

inline constexpr const char* kDefault = "settings";
inline constexpr const char* kFavorites = "favorites";
inline constexpr const char* kDownloads = "downloads";

// Opens (loads) a container from the data folder; recovery notes go to the start-up log.
// Throws StorageError when the folder cannot be used.
JsonContainer& open(const QString& name);
// The open container; throws StorageError when it was never opened (its start-up step failed).
JsonContainer& container(const QString& name);
bool isOpen(const QString& name);
// One key's new value (nothing: the key goes) in one container.
struct Write {
    QString container;
    std::string key;
    std::optional<ordered_json> value;
};
// Writes to several containers as one step: the writes are first kept whole in a journal beside
// the containers ("pending-writes.json", on disk before any container changes), then applied and
// flushed, then the journal goes. A process killed on the way leaves the journal: each container
// opened later takes the writes meant for it before anything reads it. The containers named must
// be open. False (and why) when the journal cannot be written (then nothing changed) or a container
// could not be written (then the next start finishes the step).
bool writeTogether(const std::vector<Write>& writes, QString* why);
// Containers that took writes a killed process had left unfinished, since the program started.
QStringList finishedCutWrites();

// Waits until every container's writes are on disk.
bool flushAll();
// Closes every container (after flushing); the next open reads the files again.
void closeAll();

}  // namespace Storage

}  // namespace quorvel
