#pragma once

// Toasts and snackbars: one at a time, shown by the shell's root. Callers pass translation keys.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class Toaster : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell's toasts")
    Q_PROPERTY(QString style READ style NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(int serial READ serial NOTIFY changed)
public:
    static Toaster& instance();

    // "success" style, title only.
    Q_INVOKABLE void showSuccessToast(const QString& titleKey);
    // "failure" style, title and message.
    Q_INVOKABLE void showWarningToast(const QString& titleKey, const QString& messageKey);
    // A plain snackbar with a title and a text.
    Q_INVOKABLE void showSnackbar(const QString& titleKey, const QString& messageKey);
    Q_INVOKABLE void hide();

    QString style() const { return style_; }
    QString title() const { return title_; }
    QString message() const { return message_; }
    // Grows with every toast shown, so that the same toast twice is seen twice.
    int serial() const { return serial_; }
    // The keys of the last toast, for tests and logs.
    QString titleKey() const { return titleKey_; }
    QString messageKey() const { return messageKey_; }

signals:
    void changed();

private:
    void show(const QString& style, const QString& titleKey, const QString& messageKey);
    QString style_, title_, message_, titleKey_, messageKey_;
    int serial_ = 0;
};

}  // namespace quorvel
