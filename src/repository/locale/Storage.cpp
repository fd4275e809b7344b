/*
 * Keeps the open containers in one process-wide map and makes writes that span several containers
 * finish together or be finished later. The writing side records the whole step in a journal file,
 * changes the containers, waits for their flushes and then clears the journal. The opening side
 * replays what a leftover journal holds for the container being opened, before its caller gets the
 * reference. The map and the list of finished names have no lock here, so opening and closing must
 * not overlap other calls.
 */
#include "repository/locale/Storage.h"

#include "core/StartupLog.h"
#include "repository/locale/DataDirectory.h"

#include "repository/models/json/BoundedJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>
#include <memory>

namespace quorvel::Storage {

namespace {
// Containers are held by pointer, so a reference given out by open() or container() stays valid
// while others are added, until closeAll().
std::map<QString, std::unique_ptr<JsonContainer>>& registry()
{
    static std::map<QString, std::unique_ptr<JsonContainer>> containers;
    return containers;
}

QStringList& finishedNames()
{
    static QStringList names;
    return names;
}

QString journalPath() { return QDir(DataDirectory::path()).filePath(QStringLiteral("pending-writes.json")); }

// The journal's writes: {"writes": [{"container", "key", "value"?}, ...]}; empty when there is none
// or it cannot be read (a journal cut while it was written was never acted on).
ordered_json readJournal()
{
    QFile file(journalPath());
    if (!file.open(QIODevice::ReadOnly))
        return ordered_json::array();
    try {
        const QByteArray bytes = file.readAll();
        // The containers' limit of 256 replaces the parser's default of 64, so a journalled value
        // nested 100 levels deep still reads back.
        ordered_json all = json::parseBounded<ordered_json>(std::string_view(bytes.constData(), size_t(bytes.size())), ContainerFile::kMaxDepth);
        if (all.is_object() && all.contains("writes") && all.at("writes").is_array())
            return all.at("writes");
    } catch (const std::exception&) {
    }
    return ordered_json::array();
}

bool writeJournal(const ordered_json& writes, QString* why)
{
    // An empty list means no journal file at all; one that is already gone counts as success.
    if (writes.empty()) {
        if (QFile::exists(journalPath()) && !QFile::remove(journalPath())) {
            if (why)
                *why = QStringLiteral("cannot remove %1").arg(journalPath());
            return false;
        }
        return true;
    }
    const std::string text = ordered_json{{"writes", writes}}.dump();
    QSaveFile file(journalPath());
    if (!file.open(QIODevice::WriteOnly)) {
        if (why)
            *why = file.errorString();
        return false;
    }
    // Set before any content is written, so the journalled values are not readable by other users
    // in the meantime.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // QSaveFile flushes to disk before it renames over.
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

// Applies the journal's writes for one container just opened, and keeps the rest for the others.
void finishCutWrites(const QString& name, JsonContainer& container)
{
    ordered_json writes = readJournal();
    if (writes.empty())
        return;
    ordered_json rest = ordered_json::array();
    int applied = 0;
    for (const ordered_json& write : writes) {
        // An entry without a text container and key is neither applied nor carried into the rest.
        if (!write.is_object() || !write.contains("container") || !write.at("container").is_string() || !write.contains("key") ||
            !write.at("key").is_string())
            continue;
        if (QString::fromStdString(write.at("container").get<std::string>()) != name) {
            rest.push_back(write);
            continue;
        }
        const std::string key = write.at("key").get<std::string>();
        // A missing "value" removes the key, while a "value" of null is present and is stored as
        // null.
        if (write.contains("value"))
            container.write(key, write.at("value"));
        else
            container.remove(key);
        ++applied;
    }
    if (applied == 0)
        return;
    // The journal may shrink only once these writes are on disk; a kill before that just replays
    // them, which sets the same keys to the same values.
    auto flushed = container.flush();
    flushed.waitForFinished();
    if (!flushed.result())
        return;  // tried again at the next start
    // With two entries for "settings" and one for "favorites", opening "settings" leaves one
    // entry, and opening "favorites" then removes the file.
    writeJournal(rest, nullptr);
    finishedNames() << name;
    logStartup(QStringLiteral("storage: %1: finished %2 writes that a cut-short restore had left").arg(name).arg(applied));
}
}  // namespace

JsonContainer& open(const QString& name)
{
    auto& containers = registry();
    if (auto it = containers.find(name); it != containers.end())
        return *it->second;
    const QString directory = DataDirectory::path();
    // The folder is made private once, when the first container opens.
    const bool ready = containers.empty() ? DataDirectory::makePrivate() : QDir().mkpath(directory);
    // Checked before the container is built, so a throw leaves the registry as it was.
    if (!ready || !QFileInfo(directory).isWritable())
        throw StorageError("the data folder " + directory.toStdString() + " cannot be written");
    auto container = std::make_unique<JsonContainer>(directory, name);
    for (const QString& note : container->loadNotes())
        logStartup(QStringLiteral("storage: ") + note);
    auto& ref = *container;
    containers[name] = std::move(container);
    finishCutWrites(name, ref);
    return ref;
}

bool writeTogether(const std::vector<Write>& writes, QString* why)
{
    ordered_json journal = ordered_json::array();
    for (const Write& write : writes) {
        container(write.container);  // throws when it is not open, before anything is written
        ordered_json entry = {{"container", write.container.toStdString()}, {"key", write.key}};
        // Left out for a removal, which is the form finishCutWrites() expects.
        if (write.value)
            entry["value"] = *write.value;
        journal.push_back(std::move(entry));
    }
    if (!writeJournal(journal, why))
        return false;
    QStringList touched;
    for (const Write& write : writes) {
        JsonContainer& target = container(write.container);
        if (write.value)
            target.write(write.key, *write.value);
        else
            target.remove(write.key);
        // Each container is flushed once however many writes it took; that flush covers the
        // futures dropped above.
        if (!touched.contains(write.container))
            touched << write.container;
    }
    bool ok = true;
    for (const QString& name : touched) {
        auto flushed = container(name).flush();
        flushed.waitForFinished();
        // One failure keeps the result false but does not stop the remaining containers from being
        // flushed.
        ok = flushed.result() && ok;
    }
    // Left in place when a container could not be written: the next start finishes the step.
    if (!ok) {
        if (why)
            *why = QStringLiteral("the data folder could not be written; the restore is finished at the next start");
        return false;
    }
    writeJournal(ordered_json::array(), nullptr);
    return true;
}

QStringList finishedCutWrites() { return finishedNames(); }

JsonContainer& container(const QString& name)
{
    auto& containers = registry();
    // Looked up with find, since indexing the map would insert a null container under an unknown
    // name.
    auto it = containers.find(name);
    if (it == containers.end())
        throw StorageError("the container \"" + name.toStdString() + "\" is not open");
    return *it->second;
}

bool isOpen(const QString& name) { return registry().count(name) != 0; }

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

void closeAll()
{
    flushAll();
    // Destroys the containers, so references obtained earlier must not be used again. The emptied
    // map also makes the next open() run makePrivate() again.
    registry().clear();
}

}  // namespace quorvel::Storage
