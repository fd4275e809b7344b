/*
 * Holds the process-wide set of open containers, keyed by name. open loads a container and
 * registers it, container only looks one up, and flushAll and closeAll act on all that are
 * registered. Start-up must therefore call open before other code asks for a container.
 */
#include "repository/locale/Storage.h"

#include "core/StartupLog.h"
#include "repository/locale/DataDirectory.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <memory>

namespace quorvel::Storage {

namespace {
std::map<QString, std::unique_ptr<JsonContainer>>& registry()
{
    static std::map<QString, std::unique_ptr<JsonContainer>> containers;
    return containers;
}
}  // namespace

// Opening a name twice returns the container already loaded, without reading its file again.
JsonContainer& open(const QString& name)
{
    auto& containers = registry();
    if (auto it = containers.find(name); it != containers.end())
        return *it->second;
    const QString directory = DataDirectory::path();
    // The folder is made private once, when the first container opens.
    const bool ready = containers.empty() ? DataDirectory::makePrivate() : QDir().mkpath(directory);
    if (!ready || !QFileInfo(directory).isWritable())
        throw StorageError("the data folder " + directory.toStdString() + " cannot be written");
    auto container = std::make_unique<JsonContainer>(directory, name);
    for (const QString& note : container->loadNotes())
        logStartup(QStringLiteral("storage: ") + note);
    auto& ref = *container;
    // Registered only after loading, so an exception above leaves the name not open and
    // container() keeps throwing for it.
    containers[name] = std::move(container);
    return ref;
}

JsonContainer& container(const QString& name)
{
    auto& containers = registry();
    auto it = containers.find(name);
    if (it == containers.end())
        throw StorageError("the container \"" + name.toStdString() + "\" is not open");
    return *it->second;
}

bool isOpen(const QString& name) { return registry().count(name) != 0; }

// Every container is flushed even after one has failed; a single failure makes the answer false.
bool flushAll()
{
    bool ok = true;
    for (auto& [name, container] : registry()) {
        auto future = container->flush();
        future.waitForFinished();
        ok = future.result() && ok;
    }
    return ok;
}

// Destroys the containers, so references obtained earlier from open or container must not be used
// afterwards.
void closeAll()
{
    flushAll();
    registry().clear();
}

}  // namespace quorvel::Storage
