#include "presentation/settings/BackupController.h"

#include "core/ErrorZone.h"
#include "helpers/Clock.h"
#include "helpers/RecentChannels.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/library/LibraryBackup.h"
#include "logic/library/OwnChannelList.h"
#include "main/MyApp.h"
#include "presentation/shell/Toaster.h"
#include "repository/locale/LocaleApi.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {

namespace {
const QString kPrefix = QStringLiteral("Quorvel backup ");
}

BackupController::BackupController(QObject* parent) : QObject(parent) {}

QString BackupController::folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString BackupController::exportNow()
{
    const auto profile = LocaleApi::getUser();
    QString user = QString::fromStdString(profile ? profile->username().value_or(std::string()) : std::string());
    // A user name is shown in the file name, never trusted as part of a path.
    for (QChar& c : user)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    QDir().mkpath(folder());
    const QString name = kPrefix + user.left(40) + QLatin1Char(' ') + Clock::instance().nowLocal().toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
                         QStringLiteral(".json");
    const QString path = QDir(folder()).filePath(name);
    QString why;
    if (!LibraryBackup::exportTo(path, &why)) {
        Toaster::instance().showWarningToast(QStringLiteral("backup_failed"), why);
        return {};
    }
    Toaster::instance().showSnackbar(QStringLiteral("backup_written"), path);
    findFiles();
    return path;
}

bool BackupController::findFiles()
{
    QVariantList files;
    const QFileInfoList found =
        QDir(folder()).entryInfoList({kPrefix + QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Time);
    for (const QFileInfo& file : found)
        files.append(QVariantMap{{QStringLiteral("value"), file.absoluteFilePath()},
                                 {QStringLiteral("label"), file.completeBaseName().mid(kPrefix.size())}});
    files_ = std::move(files);
    emit changed();
    if (files_.isEmpty())
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), QStringLiteral("backup_none_found"));
    return !files_.isEmpty();
}

bool BackupController::restore(const QString& path, bool replace)
{
    QString why;
    if (!LibraryBackup::importFrom(path, replace ? LibraryBackup::Mode::Replace : LibraryBackup::Mode::Merge, &why)) {
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), why);
        return false;
    }
    // What the program holds in memory is read again from what was written.
    auto& app = MyApp::instance();
    runDetached(app.favoritesCubit().initialData());
    runDetached(app.watchingCubit().initialData());
    OwnChannelList::instance().reload();
    RecentChannels::instance().reloaded();
    Toaster::instance().showSuccessToast(QStringLiteral("restore_done"));
    return true;
}

}  // namespace quorvel
