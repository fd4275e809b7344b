#pragma once

// What is on a live channel now and next, for the live player's overlay: from the guide's store
// (fetched when not known yet), re-read as the clock passes a programme's end.

#include <QObject>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class LiveChannelInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString streamId READ streamId WRITE setStreamId NOTIFY changed)
    Q_PROPERTY(QString nowTitle READ nowTitle NOTIFY changed)
    Q_PROPERTY(QString nowTime READ nowTime NOTIFY changed)
    // How far the current programme has run, 0..1 (0 when nothing is known).
    Q_PROPERTY(double nowProgress READ nowProgress NOTIFY changed)
    // When the current programme ends (ms since the epoch; 0 when nothing is known).
    Q_PROPERTY(double nowEndMs READ nowEndMs NOTIFY changed)
    Q_PROPERTY(QString nextTitle READ nextTitle NOTIFY changed)
    Q_PROPERTY(QString nextTime READ nextTime NOTIFY changed)
    // The channels watched last, newest first: [{ streamId, name, icon }].
    Q_PROPERTY(QVariantList recent READ recent NOTIFY recentChanged)
public:
    explicit LiveChannelInfo(QObject* parent = nullptr);

    QString streamId() const { return streamId_; }
    void setStreamId(const QString& id);
    QString nowTitle() const { return nowTitle_; }
    QString nowTime() const { return nowTime_; }
    double nowProgress() const { return nowProgress_; }
    double nowEndMs() const { return nowEndMs_; }
    QString nextTitle() const { return nextTitle_; }
    QString nextTime() const { return nextTime_; }
    QVariantList recent() const;

    // Reads the programmes again at the clock's time (a timer does it every 30 s).
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void recentChanged();

private:
    QString streamId_, nowTitle_, nowTime_, nextTitle_, nextTime_;
    double nowProgress_ = 0;
    double nowEndMs_ = 0;
    QTimer tick_;
};

}  // namespace quorvel
