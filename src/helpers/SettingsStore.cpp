/*
 * Gives typed access to the default container and hides its failures. Each call fetches the
 * container through settings(), which turns an exception into a null pointer; reads then give
 * nothing or the fallback, and writes and removals are dropped.
 */
#include "helpers/SettingsStore.h"

#include "helpers/DebugLog.h"

namespace quorvel::SettingsStore {

namespace {
JsonContainer* settings()
{
    try {
        return &Storage::container(QString::fromLatin1(Storage::kDefault));
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Settings unavailable: "), e.what());
        return nullptr;
    }
}
}  // namespace

std::optional<ordered_json> read(const std::string& key)
{
    auto* container = settings();
    return container ? container->read(key) : std::nullopt;
}

bool readBool(const std::string& key, bool fallback)
{
    const auto value = read(key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

qint64 readInt(const std::string& key, qint64 fallback)
{
    const auto value = read(key);
    // No conversion takes place: a missing key, the text "5" and the number 5.0 all give the
    // fallback.
    return value && value->is_number_integer() ? value->get<qint64>() : fallback;
}

std::optional<std::string> readText(const std::string& key)
{
    const auto value = read(key);
    return value && value->is_string() ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
}

void write(const std::string& key, ordered_json value)
{
    // The container's result is not awaited, so returning from here doesn't mean the value is on
    // disk.
    if (auto* container = settings())
        container->write(key, std::move(value));
}

void remove(const std::string& key)
{
    if (auto* container = settings())
        container->remove(key);
}

}  // namespace quorvel::SettingsStore
