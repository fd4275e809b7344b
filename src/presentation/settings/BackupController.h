#pragma once

// The settings screen's backup rows: the signed-in profile's library and preferences written to
// a file in the user's documents folder, and the backups found there, newest first, restored by
// merging or replacing. The account goes along only when the user asks, sealed with a passphrase,
// and comes back among the saved profiles when the passphrase is given again. Each outcome is
// told in a toast, a refusal with its reason. Reading a file and stretching a passphrase's key
// take their time on a worker: `busy` meanwhile, `finished` when done.

#include "logic/library/LibraryBackup.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class BackupController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{ value: path, label }], newest first; the label is the name after "Quorvel backup ".
    Q_PROPERTY(QVariantList files READ files NOTIFY changed)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    // Why the last export or restore was refused; empty after one that was taken.
    Q_PROPERTY(QString refusal READ refusal NOTIFY changed)
    // A backup is being written, read or opened, or a restored account saved or signed in.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    // The last backup written.
    Q_PROPERTY(QString written READ written NOTIFY changed)
public:
    explicit BackupController(QObject* parent = nullptr);

    QVariantList files() const { return files_; }
    QString refusal() const { return refusal_; }
    bool busy() const { return busy_; }
    QString written() const { return written_; }
    // Where backups are written and looked for.
    static QString folder();

    // Writes a new backup (with the account sealed in when a passphrase is given). False when it
    // cannot start (busy, nobody signed in: `refusal` and the toast say why); otherwise
    // `finished` tells whether it was written (`written` names it).
    Q_INVOKABLE bool exportNow(const QString& passphrase = QString());
    // Whether a backup carries a sealed account.
    Q_INVOKABLE bool carriesAccount(const QString& path) const;
    // Looks for backups again; false (and a toast saying so) when there is none.
    Q_INVOKABLE bool findFiles();
    // Restores a backup. With a passphrase its account is restored too; nothing is written when
    // the passphrase does not open it. False when busy; otherwise `finished` tells whether it
    // was taken (`refusal` says why not).
    Q_INVOKABLE bool restore(const QString& path, bool replace, const QString& passphrase = QString());

    // Before anyone is signed in (a new machine): opens the backup's account with the passphrase,
    // restores it with its library and signs it in, going on to the home screen. Nothing is
    // written when the backup carries no account or the passphrase does not open it: `finished`
    // says false as soon as that is known.
    Q_INVOKABLE bool restoreAndSignIn(const QString& path, const QString& passphrase);

signals:
    void changed();
    // The end of what exportNow, restore or restoreAndSignIn started: whether the backup was
    // written or taken (an account's saving and sign-in may go on after it, told by a toast).
    void finished(bool taken);

private:
    void refuse(const QString& why);
    void setBusy(bool busy);
    static void reloadLibrary();
    QCoro::Task<void> write(LibraryBackup::Draft draft, QString passphrase, QString path);
    QCoro::Task<void> restoreFile(QString path, bool replace, QString passphrase);
    QCoro::Task<void> restoreSignedOut(QString path, QString passphrase);
    QCoro::Task<void> keepAccount(SealedAccount::Account account);
    QCoro::Task<void> signInRestored(LibraryBackup::Contents contents, SealedAccount::Account account);

    QVariantList files_;
    QString refusal_;
    QString written_;
    bool busy_ = false;
};

}  // namespace quorvel
