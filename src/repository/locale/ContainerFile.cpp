/*
 * Keeps one JSON document on disk as a main file with one backup. write() puts the new bytes in a
 * temporary file, flushes it, gives the current content the backup name and then renames the
 * temporary file over the main one. load() reads the main file, tries the temporary one only when
 * the main file is missing, and then turns to the backup. A main or backup file that cannot be
 * read is moved aside rather than deleted, and the notes tell what happened.
 */
#include "repository/locale/ContainerFile.h"

#include "repository/models/json/BoundedJson.h"

#include "helpers/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quorvel {

namespace {

// Puts one file in the place of another in a single step, so a reader finds either the old content
// or the new. Both names must be on one file system; here they share a folder. error may be null.
bool replaceFile(const QString& from, const QString& to, QString* error)
{
#ifdef _WIN32
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()), reinterpret_cast<const wchar_t*>(to.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (error)
        *error = QStringLiteral("cannot rename %1 to %2 (error %3)").arg(from, to).arg(GetLastError());
    return false;
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    if (error)
        *error = QStringLiteral("cannot rename %1 to %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
#endif
}

// The backup as the current content, the current file left in place: a second link to it where
// the system has them, else a copy made durable before it takes the backup's name.
bool keepAsBackup(const QString& current, const QString& backup, QString* error)
{
#ifdef _WIN32
    const QString copy = backup + QStringLiteral(".tmp");
    QFile::remove(copy);
    if (!CopyFileW(reinterpret_cast<const wchar_t*>(current.utf16()), reinterpret_cast<const wchar_t*>(copy.utf16()), FALSE)) {
        if (error)
            *error = QStringLiteral("cannot copy %1 (error %2)").arg(current).arg(GetLastError());
        return false;
    }
    return replaceFile(copy, backup, error);
#else
    // link() fails when its new name exists, so a leftover is unlinked first, and the link reaches
    // the backup name by rename. The old backup stays until that rename.
    const QByteArray from = QFile::encodeName(current);
    const QByteArray link = QFile::encodeName(backup + QStringLiteral(".tmp"));
    ::unlink(link.constData());
    if (::link(from.constData(), link.constData()) != 0) {
        // No hard links here (some network and FAT file systems): a copy, flushed.
        QFile::remove(backup + QStringLiteral(".tmp"));
        if (!QFile::copy(current, backup + QStringLiteral(".tmp"))) {
            if (error)
                *error = QStringLiteral("cannot copy %1 to %2").arg(current, backup);
            return false;
        }
        // QFile::copy() hands back no open file, so the copy is opened again to flush it before it
        // replaces the old backup.
        const int fd = ::open(link.constData(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    return replaceFile(backup + QStringLiteral(".tmp"), backup, error);
#endif
}

void syncDirectory(const QString& directory)
{
#ifndef _WIN32
    // A rename changes the folder, not the file, so the folder needs a flush of its own for the
    // new name to last. A failure is not reported.
    const int fd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(directory);
#endif
}

QString moveAside(const QString& path)
{
    const QString stamp = Clock::instance().nowLocal().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    // Files set aside in the same second get different names: the second ends in "-1", the next in
    // "-2". An empty result means the rename failed.
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target) ? target : QString();
}

}  // namespace

ContainerFile::ContainerFile(QString directory, QString name) : directory_(std::move(directory)), name_(std::move(name)) {}

// For the name "de" the three paths end in de.gs, de.bak and de.gs.tmp. keepAsBackup() works in
// de.bak.tmp, so it does not touch the new content waiting in de.gs.tmp.
QString ContainerFile::mainPath() const { return QDir(directory_).filePath(name_ + QStringLiteral(".gs")); }
QString ContainerFile::backupPath() const { return QDir(directory_).filePath(name_ + QStringLiteral(".bak")); }
QString ContainerFile::tempPath() const { return mainPath() + QStringLiteral(".tmp"); }

// Throws for a top level that is not an object, such as "[1]", although that is valid JSON. load()
// catches this and goes on to the next file.
ordered_json ContainerFile::parse(const QByteArray& bytes)
{
    ordered_json data = json::parseBounded<ordered_json>(std::string_view(bytes.constData(), size_t(bytes.size())), kMaxDepth);
    if (!data.is_object())
        throw std::runtime_error("the document is not a JSON object");
    return data;
}

ContainerFile::Loaded ContainerFile::load() const
{
    Loaded result;
    auto tryRead = [&](const QString& path, QString* why) -> std::optional<ordered_json> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *why = file.errorString();
            return std::nullopt;
        }
        try {
            return parse(file.readAll());
        } catch (const std::exception& e) {
            *why = QString::fromUtf8(e.what());
            return std::nullopt;
        }
    };

    QString why;
    const bool mainExists = QFileInfo::exists(mainPath());
    if (mainExists) {
        if (auto data = tryRead(mainPath(), &why)) {
            result.data = std::move(*data);
            return result;
        }
        const QString aside = moveAside(mainPath());
        result.notes << QStringLiteral("%1 unreadable (%2), kept as %3").arg(mainPath(), why, aside.isEmpty() ? QStringLiteral("<could not move>") : aside);
    } else if (QFileInfo::exists(tempPath())) {
        // A write finished its temporary file but died before the final rename.
        if (auto data = tryRead(tempPath(), &why)) {
            result.data = std::move(*data);
            // It takes the main name now: the next write's temporary file must not be its only copy.
            QString renameError;
            // A failed promotion does not fail the load: the data is returned all the same and the
            // note says where it lies.
            const bool promoted = replaceFile(tempPath(), mainPath(), &renameError);
            if (promoted)
                syncDirectory(directory_);
            result.notes << QStringLiteral("%1 missing, recovered the finished write %2%3")
                                .arg(mainPath(), tempPath(), promoted ? QString() : QStringLiteral(" (kept there: ") + renameError + QLatin1Char(')'));
            return result;
        }
    }

    if (QFileInfo::exists(backupPath())) {
        if (auto data = tryRead(backupPath(), &why)) {
            // The backup is read but not given the main name. With the main file moved aside, the
            // next write() finds none to keep and so leaves this backup as it is.
            result.data = std::move(*data);
            if (mainExists)
                result.notes << QStringLiteral("restored from backup %1").arg(backupPath());
            return result;
        }
        const QString aside = moveAside(backupPath());
        result.notes << QStringLiteral("%1 unreadable (%2), kept as %3").arg(backupPath(), why, aside);
    }
    if (mainExists)
        result.notes << QStringLiteral("%1 starts empty").arg(name_);
    return result;
}

bool ContainerFile::write(const QByteArray& bytes, QString* error) const
{
    if (!QDir().mkpath(directory_)) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(directory_);
        return false;
    }
    {
        // The enclosing block closes the file before the renames below, since Windows does not
        // ordinarily let an open file be renamed.
        QFile temp(tempPath());
        if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error)
                *error = QStringLiteral("cannot open %1: %2").arg(tempPath(), temp.errorString());
            return false;
        }
        // The profile's data is for this user alone, whatever the umask says.
        temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // A short write counts as a failure. flush() hands Qt's buffer to the system; without it
        // fsync() would miss those bytes.
        if (temp.write(bytes) != bytes.size() || !temp.flush()) {
            if (error)
                *error = QStringLiteral("cannot write %1: %2").arg(tempPath(), temp.errorString());
            temp.close();
            QFile::remove(tempPath());
            return false;
        }
#ifndef _WIN32
        if (::fsync(temp.handle()) != 0) {
            if (error)
                *error = QStringLiteral("cannot flush %1 to disk: %2").arg(tempPath(), QString::fromLocal8Bit(std::strerror(errno)));
            temp.close();
            QFile::remove(tempPath());
            return false;
        }
#else
        FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(temp.handle())));
#endif
    }
    // The main file is never missing and the last good copy never goes before the new one is on
    // disk: the backup becomes a second name of the current content, then the new content takes
    // the main name in one rename. Any two crashes leave the newest or the one before, whole.
    if (QFileInfo::exists(mainPath()) && !keepAsBackup(mainPath(), backupPath(), error))
        return false;
    // The backup's new name should reach the disk before the main name changes; otherwise a crash
    // could keep the second rename and lose the first.
    syncDirectory(directory_);
    if (!replaceFile(tempPath(), mainPath(), error))
        return false;
    syncDirectory(directory_);
    return true;
}

}  // namespace quorvel
