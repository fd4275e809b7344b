#pragma once

// One channel's programme sheet: its programmes from the guide's store (fetched when unknown or
// stale), the one on now marked, past ones playable when the channel keeps an archive, those not
// ended yet recordable.

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class ChannelProgrammesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString streamId READ streamId WRITE setStreamId NOTIFY changed)
    // The channel's name, which a recording is listed under.
    Q_PROPERTY(QString channelName MEMBER channelName_ NOTIFY changed)
    // "loading", "none" (no information) or "ready".
    Q_PROPERTY(QString status READ status NOTIFY changed)
    // Cards (see ProgrammeCards) in time order.
    Q_PROPERTY(QVariantList programmes READ programmes NOTIFY changed)
    // The card on now (-1: none), for the sheet to bring into view.
    Q_PROPERTY(int nowIndex READ nowIndex NOTIFY changed)
public:
    explicit ChannelProgrammesController(QObject* parent = nullptr);

    QString streamId() const { return streamId_; }
    void setStreamId(const QString& id);
    QString status() const { return status_; }
    QVariantList programmes() const { return programmes_; }
    int nowIndex() const { return nowIndex_; }

    // Plays a past programme from the archive (false: it is not in the archive).
    Q_INVOKABLE bool play(int index);
    // Records a programme that has not ended: at once when it is on, else scheduled. The
    // recording's id, empty when nothing could be recorded.
    Q_INVOKABLE QString record(int index);

signals:
    void changed();

private:
    void refresh();

    QString streamId_, channelName_, status_ = QStringLiteral("loading");
    QVariantList programmes_;
    int nowIndex_ = -1;
    int archiveDays_ = 0;
};

}  // namespace quorvel
