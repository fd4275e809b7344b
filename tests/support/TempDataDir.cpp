/*
 * Points the program's storage at a temporary folder for the object's lifetime and resets the
 * directory setting afterwards. Containers and keys are process-wide state, so they are closed and
 * reset at both ends, keeping one test's data out of the next.
 */
#include "support/TempDataDir.h"

#include "platform/secrets/SecretBox.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/Storage.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quorvel::test {

TempDataDir::TempDataDir()
{
    Storage::closeAll();
    DataDirectory::set(dir_.path());
    SecretBox::resetKeys();
}

TempDataDir::~TempDataDir()
{
    // This body runs before dir_ is destroyed, so the containers close while their folder still
    // exists.
    Storage::closeAll();
    SecretBox::resetKeys();
    DataDirectory::set(QString());
}

QString TempDataDir::file(const QString& name) const { return QDir(dir_.path()).filePath(name); }

void TempDataDir::openContainers()
{
    Storage::open(QString::fromLatin1(Storage::kDefault));
    Storage::open(QString::fromLatin1(Storage::kFavorites));
    Storage::open(QString::fromLatin1(Storage::kDownloads));
}

void TempDataDir::reopenContainers()
{
    Storage::closeAll();
    openContainers();
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

}  // namespace quorvel::test
