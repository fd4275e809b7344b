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

QCoro::Task<void> keepAccount(UserModel account)
{
    if (!co_await LibraryBackup::restoreAccount(std::move(account)))
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), QStringLiteral("backup_account_not_saved"));
}
}

BackupController::BackupController(QObject* parent) : QObject(parent) {}

QString BackupController::folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString BackupController::exportNow(const QString& passphrase)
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
    if (!LibraryBackup::exportTo(path, &why, passphrase)) {
        refuse(why);
        Toaster::instance().showWarningToast(QStringLiteral("backup_failed"), why);
        return {};
    }
    refusal_.clear();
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

bool BackupController::carriesAccount(const QString& path) const
{
    QString why;
    const auto contents = LibraryBackup::read(path, &why);
    return contents && !contents->account.isEmpty();
}

bool BackupController::restore(const QString& path, bool replace, const QString& passphrase)
{
    QString why;
    const auto refused = [this, &why] {
        refuse(why);
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), why);
        return false;
    };
    const std::optional<LibraryBackup::Contents> contents = LibraryBackup::read(path, &why);
    if (!contents)
        return refused();
    std::optional<UserModel> account;
    if (!passphrase.isEmpty() && !(account = LibraryBackup::openAccount(*contents, passphrase, &why)))
        return refused();
    if (!LibraryBackup::apply(*contents, replace ? LibraryBackup::Mode::Replace : LibraryBackup::Mode::Merge, &why))
        return refused();
    if (account) {
        UserModel restored = *account;
        runDetached(keepAccount(std::move(restored)));
    }
    refusal_.clear();
    emit changed();
    // What the program holds in memory is read again from what was written.
    auto& app = MyApp::instance();
    runDetached(app.favoritesCubit().initialData());
    runDetached(app.watchingCubit().initialData());
    OwnChannelList::instance().reload();
    RecentChannels::instance().reloaded();
    Toaster::instance().showSuccessToast(account ? QStringLiteral("restore_done_account") : QStringLiteral("restore_done"));
    return true;
}

void BackupController::refuse(const QString& why)
{
    refusal_ = why;
    emit changed();
}

}  // namespace quorvel
