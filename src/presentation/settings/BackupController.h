#pragma once

// The settings screen's backup rows: the signed-in profile's library and preferences written to
// a file in the user's documents folder, and the backups found there, newest first, restored by
// merging or replacing. The account goes along only when the user asks, sealed with a passphrase,
// and comes back among the saved profiles when the passphrase is given again. Each outcome is
// told in a toast, a refusal with its reason.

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
    // A restored account is being saved or signed in.
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    explicit BackupController(QObject* parent = nullptr);

    QVariantList files() const { return files_; }
    QString refusal() const { return refusal_; }
    bool busy() const { return busy_; }
    // Where backups are written and looked for.
    static QString folder();

    // Writes a new backup (with the account sealed in when a passphrase is given); its path, or
    // empty when it failed (the toast says why).
    Q_INVOKABLE QString exportNow(const QString& passphrase = QString());
    // Whether a backup carries a sealed account.
    Q_INVOKABLE bool carriesAccount(const QString& path) const;
    // Looks for backups again; false (and a toast saying so) when there is none.
    Q_INVOKABLE bool findFiles();
    // Restores a backup; true when it was taken. With a passphrase its account is restored too;
    // nothing is written when the passphrase does not open it.
    Q_INVOKABLE bool restore(const QString& path, bool replace, const QString& passphrase = QString());

    // Before anyone is signed in (a new machine): opens the backup's account with the passphrase,
    // restores it with its library and signs it in, going on to the home screen. False (nothing
    // written) when the backup carries no account or the passphrase does not open it.
    Q_INVOKABLE bool restoreAndSignIn(const QString& path, const QString& passphrase);

signals:
    void changed();

private:
    void refuse(const QString& why);
    static void reloadLibrary();
    QCoro::Task<void> keepAccount(SealedAccount::Account account);
    QCoro::Task<void> signInRestored(LibraryBackup::Contents contents, SealedAccount::Account account);

    QVariantList files_;
    QString refusal_;
    bool busy_ = false;
};

}  // namespace quorvel
