#pragma once

// The settings screen's backup rows: the signed-in profile's library and preferences written to
// a file in the user's documents folder, and the backups found there, newest first, restored by
// merging or replacing. Each outcome is told in a toast, a refusal with its reason.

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
public:
    explicit BackupController(QObject* parent = nullptr);

    QVariantList files() const { return files_; }
    // Where backups are written and looked for.
    static QString folder();

    // Writes a new backup; its path, or empty when it failed (the toast says why).
    Q_INVOKABLE QString exportNow();
    // Looks for backups again; false (and a toast saying so) when there is none.
    Q_INVOKABLE bool findFiles();
    // Restores a backup; true when it was taken.
    Q_INVOKABLE bool restore(const QString& path, bool replace);

signals:
    void changed();

private:
    QVariantList files_;
};

}  // namespace quorvel
