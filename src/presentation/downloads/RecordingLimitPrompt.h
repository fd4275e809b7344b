#pragma once

// Asks, wherever the user is, whether a recording whose time has come may pass the provider's
// connection limit. One question at a time; the others wait their turn.

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class RecordingLimitPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The question for the recording asked about now ("" when none).
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QString recordingId READ recordingId NOTIFY changed)
public:
    explicit RecordingLimitPrompt(QObject* parent = nullptr);

    QString message() const;
    QString recordingId() const { return current_; }
    // The answer about a recording; ignored unless it is the one asked about now.
    Q_INVOKABLE void answer(const QString& id, bool record);

signals:
    void changed();
    void asked();  // a question is there to show

private:
    void askNext();

    QStringList waiting_;
    QString current_;
};

}  // namespace quorvel
