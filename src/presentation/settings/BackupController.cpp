/*
 * Writes, lists and restores library backups while the interface stays responsive. The three entry
 * points that start a job refuse when busy_ is set, set it, and launch a detached coroutine; file
 * reading, sealing and opening then run on a pool thread, and the coroutine takes up the result
 * when it resumes. The controller may be destroyed during such a wait, so every coroutine holds a
 * QPointer to it and touches members after an await only once that pointer has been checked. The
 * single signal changed covers all properties, and whichever coroutine ends the job clears busy_.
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
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvel {

namespace {
// Shared by the file name, the search pattern and the label cut, so backups are found and shown
// only while all three use the same text, trailing space included.
const QString kPrefix = QStringLiteral("Quorvel backup ");

}

BackupController::BackupController(QObject* parent) : QObject(parent) {}

QString BackupController::folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

bool BackupController::exportNow(const QString& passphrase)
{
    // One job at a time: a second call returns before anything is read or any state changes.
    if (busy_)
        return false;
    const auto profile = LocaleApi::getUser();
    QString user = QString::fromStdString(profile ? profile->username().value_or(std::string()) : std::string());
    // A user name is shown in the file name, never trusted as part of a path.
    for (QChar& c : user)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    QDir().mkpath(folder());
    // At most 40 characters of the user name are kept, and the time runs to the second so that
    // exports made at different moments get different names. A user "ann.b" gives "Quorvel backup
    // ann_b " followed by the local time. The time has no colons, which Windows forbids in file
    // names.
    const QString name = kPrefix + user.left(40) + QLatin1Char(' ') + Clock::instance().nowLocal().toString(QStringLiteral("yyyy-MM-dd HHmmss")) +
                         QStringLiteral(".json");
    QString why;
    // The draft is taken in the caller's thread before the job starts, so a refusal here returns
    // false and finished is never emitted for it. The account is asked for only when there is a
    // passphrase to seal it with.
    std::optional<LibraryBackup::Draft> draft = LibraryBackup::draft(&why, !passphrase.isEmpty());
    if (!draft) {
        refuse(why);
        Toaster::instance().showWarningToast(QStringLiteral("backup_failed"), why);
        return false;
    }
    setBusy(true);
    // The coroutine outlives this call, so it takes its arguments by value. A reference parameter
    // would dangle as soon as exportNow returned.
    LibraryBackup::Draft taken = std::move(*draft);
    QString secret = passphrase;
    QString path = QDir(folder()).filePath(name);
    runDetached(write(std::move(taken), std::move(secret), std::move(path)));
    return true;
}

QCoro::Task<void> BackupController::write(LibraryBackup::Draft draft, QString passphrase, QString path)
{
    QPointer<BackupController> self(this);
    struct Outcome {
        bool written = false;
        QString why;
    };
    // The worker gets its own copies and no pointer to the controller, so it can finish whatever
    // happens to the screen. Empty bytes mean that sealing failed: writeFile is then skipped and
    // the reason given by finish stands.
    auto seal = [draft = std::move(draft), passphrase, path] {
        Outcome o;
        const QByteArray bytes = LibraryBackup::finish(draft, passphrase, &o.why);
        o.written = !bytes.isEmpty() && LibraryBackup::writeFile(path, bytes, &o.why);
        return o;
    };
    QFuture<Outcome> job = QtConcurrent::run(std::move(seal));
    const Outcome outcome = co_await job;
    // The toast comes before the check on self, so the user learns the outcome even when the
    // settings screen has been closed meanwhile.
    if (outcome.written)
        Toaster::instance().showSnackbar(QStringLiteral("backup_written"), path);
    else
        Toaster::instance().showWarningToast(QStringLiteral("backup_failed"), outcome.why);
    if (!self)
        co_return;
    if (outcome.written) {
        // Both members are set before findFiles, whose changed signal then announces them together
        // with the new list.
        refusal_.clear();
        written_ = path;
        findFiles();
    } else {
        // Set directly rather than through refuse(), because setBusy below emits changed anyway.
        refusal_ = outcome.why;
    }
    // Busy is cleared before finished is emitted, so a handler of that signal can start the next
    // job straight away.
    setBusy(false);
    emit finished(outcome.written);
}

bool BackupController::findFiles()
{
    QVariantList files;
    // Sorted by modification time, newest first, whatever time the file name carries.
    const QFileInfoList found =
        QDir(folder()).entryInfoList({kPrefix + QStringLiteral("*.json")}, QDir::Files | QDir::Readable, QDir::Time);
    // The label drops the last suffix and the prefix: "Quorvel backup ann 1.json" is shown as "ann
    // 1", while the value keeps the full path for restoring.
    for (const QFileInfo& file : found)
        files.append(QVariantMap{{QStringLiteral("value"), file.absoluteFilePath()},
                                 {QStringLiteral("label"), file.completeBaseName().mid(kPrefix.size())}});
    files_ = std::move(files);
    emit changed();
    if (files_.isEmpty())
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), QStringLiteral("backup_none_found"));
    return !files_.isEmpty();
}

// A backup that cannot be read answers false, just like one without an account, and the reason is
// dropped.
bool BackupController::carriesAccount(const QString& path) const
{
    QString why;
    const auto contents = LibraryBackup::read(path, &why);
    return contents && !contents->account.isEmpty();
}

namespace {

// A backup read, checked and its account opened, away from the interface.
struct Opened {
    // Empty when the file could not be read; account is then empty too, since opening it needs the
    // contents.
    std::optional<LibraryBackup::Contents> contents;
    std::optional<SealedAccount::Account> account;
    QString why;
};

// Reads the backup and, if wanted, opens its account, reporting failure through empty optionals
// and why. With accountNeeded false and no passphrase the account is left sealed, which is no
// failure. With accountNeeded true a backup without an account is refused before the passphrase is
// tried.
QFuture<Opened> openOnWorker(const QString& path, const QString& passphrase, bool accountNeeded)
{
    return QtConcurrent::run([path, passphrase, accountNeeded] {
        Opened o;
        o.contents = LibraryBackup::read(path, &o.why);
        if (!o.contents)
            return o;
        if (accountNeeded && o.contents->account.isEmpty())
            o.why = QStringLiteral("backup_needs_account");
        else if (!passphrase.isEmpty() || accountNeeded)
            o.account = LibraryBackup::openAccount(*o.contents, passphrase, &o.why);
        return o;
    });
}

}  // namespace

bool BackupController::restore(const QString& path, bool replace, const QString& passphrase)
{
    if (busy_)
        return false;
    setBusy(true);
    QString file = path;
    QString secret = passphrase;
    runDetached(restoreFile(std::move(file), replace, std::move(secret)));
    return true;
}

// Checks everything before it writes anything: the file is read and the account opened first, and
// only then is the library applied. If the controller is gone by the time the worker ends, the
// restore is dropped with nothing written.
QCoro::Task<void> BackupController::restoreFile(QString path, bool replace, QString passphrase)
{
    QPointer<BackupController> self(this);
    QFuture<Opened> job = openOnWorker(path, passphrase, false);
    Opened opened = co_await job;
    if (!self)
        co_return;
    QString why = opened.why;
    // A given passphrase that opened no account makes the whole backup count as unreadable, so
    // apply below is never reached and why keeps the worker's reason.
    const bool readable = opened.contents && (passphrase.isEmpty() || opened.account);
    if (!readable || !LibraryBackup::apply(*opened.contents, replace ? LibraryBackup::Mode::Replace : LibraryBackup::Mode::Merge, &why)) {
        refuse(why);
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), why);
        setBusy(false);
        emit finished(false);
        co_return;
    }
    refusal_.clear();
    reloadLibrary();
    // The library is in place, so this is announced now although busy_ stays set while an account
    // is still being saved.
    emit finished(true);
    if (opened.account) {
        // Done when the account is kept too.
        SealedAccount::Account restored = std::move(*opened.account);
        // keepAccount clears busy_ itself. The controller may be gone when it returns, so no
        // member may be used after this line.
        co_await keepAccount(std::move(restored));
        co_return;
    }
    Toaster::instance().showSuccessToast(QStringLiteral("restore_done"));
    setBusy(false);
}

// Second half of a restore with a passphrase. The library has already been applied and stays so
// even if saving the account fails.
QCoro::Task<void> BackupController::keepAccount(SealedAccount::Account account)
{
    QPointer<BackupController> self(this);
    const bool kept = co_await LibraryBackup::restoreAccount(std::move(account));
    if (kept)
        Toaster::instance().showSuccessToast(QStringLiteral("restore_done_account"));
    else
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), QStringLiteral("backup_account_not_saved"));
    if (!self)
        co_return;
    setBusy(false);
}

bool BackupController::restoreAndSignIn(const QString& path, const QString& passphrase)
{
    if (busy_)
        return false;
    setBusy(true);
    QString file = path;
    QString secret = passphrase;
    runDetached(restoreSignedOut(std::move(file), std::move(secret)));
    return true;
}

QCoro::Task<void> BackupController::restoreSignedOut(QString path, QString passphrase)
{
    QPointer<BackupController> self(this);
    QFuture<Opened> job = openOnWorker(path, passphrase, true);
    Opened opened = co_await job;
    if (!self)
        co_return;
    // Checking the account alone is enough: the worker opens it only after the contents were read,
    // so contents can be dereferenced below.
    if (!opened.account) {
        refuse(opened.why);
        Toaster::instance().showWarningToast(QStringLiteral("restore_failed"), opened.why);
        setBusy(false);
        emit finished(false);
        co_return;
    }
    refusal_.clear();
    emit finished(true);
    LibraryBackup::Contents kept = std::move(*opened.contents);
    SealedAccount::Account restored = std::move(*opened.account);
    co_await signInRestored(std::move(kept), std::move(restored));
}

// Saves the account, switches to its profile, then merges the library, each step only if the one
// before succeeded. The steps on success go through application-wide objects and a static method,
// so they complete even without the controller.
QCoro::Task<void> BackupController::signInRestored(LibraryBackup::Contents contents, SealedAccount::Account account)
{
    QPointer<BackupController> self(this);
    auto& app = MyApp::instance();
    const bool kept = co_await LibraryBackup::restoreAccount(account);
    bool signedIn = false;
    if (kept) {
        // An exception must not leave this coroutine, or busy_ would stay set and every later job
        // would be refused. It is logged and leaves signedIn false; the account saved before it
        // remains saved.
        try {
            // As a profile chosen at start: its server's record, and a new sign-in when its hosts moved.
            co_await switchToProfile(account.profile, SwitchFrom::Chooser);
            QString why;
            // Merged only after the switch, so a switch that throws leaves the library unapplied.
            signedIn = LibraryBackup::apply(contents, LibraryBackup::Mode::Merge, &why);
        } catch (const std::exception& e) {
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
    if (!self)
        co_return;
    setBusy(false);
}

void BackupController::reloadLibrary()
{
    // What the program holds in memory is read again from what was written.
    auto& app = MyApp::instance();
    // Both loads are started and not waited for, so the lists may still be filling when the caller
    // shows its toast.
    runDetached(app.favoritesCubit().initialData());
    runDetached(app.watchingCubit().initialData());
    OwnChannelList::instance().reload();
    RecentChannels::instance().reloaded();
}

// Emits changed even when the value stays the same; write() relies on this to publish a refusal it
// has just set.
void BackupController::setBusy(bool busy)
{
    busy_ = busy;
    emit changed();
}

void BackupController::refuse(const QString& why)
{
    refusal_ = why;
    emit changed();
}

}  // namespace quorvel
