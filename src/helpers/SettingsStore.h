#pragma once

// Small typed reads and writes of the default container for the rule holders. Reads come from
// memory; writes update memory at once and reach the disk on the container's writer.

#include "repository/locale/Storage.h"

#include <optional>
#include <string>

namespace quorvel::SettingsStore {

std::optional<ordered_json> read(const std::string& key);
bool readBool(const std::string& key, bool fallback);
qint64 readInt(const std::string& key, qint64 fallback);
std::optional<std::string> readText(const std::string& key);
void write(const std::string& key, ordered_json value);
void remove(const std::string& key);

}  // namespace quorvel::SettingsStore
