/*
 * Writes the library to a backup file, lists the files found, and restores one, with or without
 * the account sealed in it. A restore first reads the file and opens the account, and writes only
 * when both succeed; work on the account then continues in a detached coroutine while busy_ turns
 * further restores away. A failure before that point is kept in refusal_ and shown as a toast.
 * After a restore the lists held in memory are loaded again.
 */
#include "presentation/settings/BackupController.h"

#include "core/ErrorZone.h"
#include "helpers/Clock.h"
#include "helpers/RecentChannels.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/library/LibraryBackup.h"
#include "logic/library/OwnChannelList.h"
#include "helpers/DebugLog.h"
#include "logic/blocs/AuthBloc.h"
#include "logic/controllers/ProfileSwitch.h"
#include "main/MyApp.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Toaster.h"
#include "repository/locale/LocaleApi.h"

#include <QDir>
#include <QPointer>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {

namespace {
const QString kPrefix = QStringLiteral("Quorvel backup ");

}

BackupController::BackupController(QObject* parent) : QObject(parent) {}

// Falls back to the home folder when the platform reports no documents location, so a path can be
// formed either way.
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
    // The user part is cut to 40 characters to bound the file name, and the time down to the
    // second keeps successive exports apart. The prefix must stay the one findFiles() filters by,
    // or new backups would not be listed.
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
    // Lists the new file at once; the changed() it emits also announces the cleared refusal.
    findFiles();
    return path;
}

bool BackupController::findFiles()
{
    QVariantList files;
    // Only names that begin with the prefix and end in .json are taken; QDir::Time puts the latest
    // modified first.
    const QFileInfoList found =
        QDir(folder()).entryInfoList({kPrefix + QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Time);
    // The label drops the extension and the 15 characters of the prefix, which leaves the user
    // name and the time.
    for (const QFileInfo& file : found)
        files.append(QVariantMap{{QStringLiteral("value"), file.absoluteFilePath()},
                                 {QStringLiteral("label"), file.completeBaseName().mid(kPrefix.size())}});
    files_ = std::move(files);
    emit changed();
    if (files_.isEmpty())
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), QStringLiteral("backup_none_found"));
    return !files_.isEmpty();
}

// Reads the file on each call. One that cannot be read counts as carrying no account, and the
// reason is dropped without a toast.
bool BackupController::carriesAccount(const QString& path) const
{
    QString why;
    const auto contents = LibraryBackup::read(path, &why);
    return contents && !contents->account.isEmpty();
}

bool BackupController::restore(const QString& path, bool replace, const QString& passphrase)
{
    if (busy_)
        return false;
    QString why;
    // Captures why by reference, so it reports whatever the step that just failed wrote there.
    const auto refused = [this, &why] {
        refuse(why);
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), why);
        return false;
    };
    const std::optional<LibraryBackup::Contents> contents = LibraryBackup::read(path, &why);
    if (!contents)
        return refused();
    std::optional<SealedAccount::Account> account;
    // The account is opened before apply(), so a wrong passphrase leaves the library untouched.
    // With an empty passphrase the account is skipped and only the library is restored.
    if (!passphrase.isEmpty() && !(account = LibraryBackup::openAccount(*contents, passphrase, &why)))
        return refused();
    if (!LibraryBackup::apply(*contents, replace ? LibraryBackup::Mode::Replace : LibraryBackup::Mode::Merge, &why))
        return refused();
    refusal_.clear();
    reloadLibrary();
    if (account) {
        // Done when the account is kept too.
        busy_ = true;
        emit changed();
        SealedAccount::Account restored = std::move(*account);
        // Returns true before the account is saved; keepAccount() tells the outcome and clears
        // busy_.
        runDetached(keepAccount(std::move(restored)));
        return true;
    }
    emit changed();
    Toaster::instance().showSuccessToast(QStringLiteral("restore_done"));
    return true;
}

QCoro::Task<void> BackupController::keepAccount(SealedAccount::Account account)
{
    // The controller may be destroyed while the save is awaited. The toasts need only the shared
    // Toaster and are shown regardless; the members are touched only if self is still there.
    QPointer<BackupController> self(this);
    const bool kept = co_await LibraryBackup::restoreAccount(std::move(account));
    if (kept)
        Toaster::instance().showSuccessToast(QStringLiteral("restore_done_account"));
    else
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), QStringLiteral("backup_account_not_saved"));
    if (!self)
        co_return;
    busy_ = false;
    emit changed();
}

// Only reads and opens here, so a refusal leaves nothing changed; the writing is left to
// signInRestored().
bool BackupController::restoreAndSignIn(const QString& path, const QString& passphrase)
{
    if (busy_)
        return false;
    QString why;
    std::optional<LibraryBackup::Contents> contents = LibraryBackup::read(path, &why);
    std::optional<SealedAccount::Account> account;
    // Three refusals end in the one branch below: an unreadable file keeps the reason from read(),
    // a backup without an account gets its own, and a passphrase that does not fit gets the one
    // from openAccount().
    if (contents && contents->account.isEmpty())
        why = QStringLiteral("backup_needs_account");
    else if (contents)
        account = LibraryBackup::openAccount(*contents, passphrase, &why);
    if (!account) {
        refuse(why);
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), why);
        return false;
    }
    refusal_.clear();
    busy_ = true;
    emit changed();
    LibraryBackup::Contents kept = std::move(*contents);
    SealedAccount::Account restored = std::move(*account);
    runDetached(signInRestored(std::move(kept), std::move(restored)));
    return true;
}

// The order matters: save the account, switch to its profile, then merge the library. apply() is
// given no profile, so the switch has to come first.
QCoro::Task<void> BackupController::signInRestored(LibraryBackup::Contents contents, SealedAccount::Account account)
{
    QPointer<BackupController> self(this);
    auto& app = MyApp::instance();
    // Passed without std::move, because account.profile is still needed for the switch.
    const bool kept = co_await LibraryBackup::restoreAccount(account);
    bool signedIn = false;
    if (kept) {
        try {
            // As a profile chosen at start: its server's record, and a new sign-in when its hosts moved.
            co_await switchToProfile(account.profile, SwitchFrom::Chooser);
            QString why;
            signedIn = LibraryBackup::apply(contents, LibraryBackup::Mode::Merge, &why);
        } catch (const std::exception& e) {
            // The exception stops here with signedIn still false, so the failure toast is shown
            // and busy_ is cleared below.
            debugLine(lcUi(), QStringLiteral("Error signing in a restored profile: ") + QString::fromUtf8(e.what()));
        }
    }
    if (signedIn) {
        reloadLibrary();
        app.authBloc().authGetUser();
        Toaster::instance().showSuccessToast(QStringLiteral("restore_done_account"));
        Navigator::instance().replaceAll(QStringLiteral("/welcome"), {{QStringLiteral("refresh"), true}});
    } else {
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), QStringLiteral("backup_account_not_saved"));
    }
    // Replacing all screens may have taken this controller with them, so self is checked again
    // before the members are used.
    if (!self)
        co_return;
    busy_ = false;
    emit changed();
}

void BackupController::reloadLibrary()
{
    // What the program holds in memory is read again from what was written.
    auto& app = MyApp::instance();
    // The two cubits load in detached tasks, so their lists may still be on the way when this
    // returns.
    runDetached(app.favoritesCubit().initialData());
    runDetached(app.watchingCubit().initialData());
    OwnChannelList::instance().reload();
    RecentChannels::instance().reloaded();
}

void BackupController::refuse(const QString& why)
{
    refusal_ = why;
    emit changed();
}

}  // namespace quorvel
