#pragma once

#include "repository/locale/JsonContainer.h"

#include <QString>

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
// Waits until every container's writes are on disk.
bool flushAll();
// Closes every container (after flushing); the next open reads the files again.
void closeAll();

}  // namespace Storage

}  // namespace quorvel
