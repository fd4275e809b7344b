#pragma once

// The programme guide: the first 200 live channels the adult rules leave (in the profile's own
// order, numbered by it when the profile says so), one row each on a day's
// timeline from local midnight, with a line at the current time. Rows ask the guide's store for
// their programmes only while they are on screen or close to it.

#include "repository/models/CatalogueRecords.h"

#include <QAbstractListModel>
#include <QDate>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class EpgRowModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the guide")
public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole, IdRole, StateRole, CellsRole, NumberRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // `numbers`: each channel's own number (none: not numbered).
    void reset(std::vector<ChannelLive> channels, std::vector<int> numbers = {});
    const std::vector<ChannelLive>& channels() const { return channels_; }
    void setTime(qint64 windowStart, qint64 now);
    // The row of a stream changed its programmes.
    void changedStream(const QString& streamId);
    void changedAll();

private:
    std::vector<ChannelLive> channels_;
    std::vector<int> archiveDays_;
    std::vector<int> numbers_;
    // The rows' cells as last made: the view asks for them again and again while it scrolls.
    mutable std::vector<std::optional<QVariantList>> cells_;
    qint64 windowStart_ = 0, now_ = 0;
};

class EpgGridController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    // "loading" (the live list is not there yet) or "ready".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(int timelineWidth READ timelineWidth CONSTANT)
    // x of the current time on the timeline, or -1 when it is outside the day shown.
    Q_PROPERTY(int nowX READ nowX NOTIFY timeChanged)
    // The clock's time in Unix seconds (cells compare their programme's times with it, so the
    // programme on now changes without the rows being made again).
    Q_PROPERTY(double now READ nowSeconds NOTIFY timeChanged)
    // The day shown, in days from today (negative: the past the archive keeps), and its name
    // ("Today", else the weekday and date in the user's language).
    Q_PROPERTY(int day READ day NOTIFY timeChanged)
    Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY timeChanged)
    Q_PROPERTY(bool hasPreviousDay READ hasPreviousDay NOTIFY timeChanged)
    Q_PROPERTY(bool hasNextDay READ hasNextDay NOTIFY timeChanged)
public:
    // The days a full guide keeps on either side of today.
    static constexpr int kDaysBack = 7;
    static constexpr int kDaysAhead = 7;
    static constexpr int kMaxChannels = 200;
    // Rows above and below the visible ones whose programmes are fetched too.
    static constexpr int kMarginRows = 6;

    explicit EpgGridController(QObject* parent = nullptr);

    QAbstractItemModel* model() { return &model_; }
    QString status() const { return status_; }
    int timelineWidth() const;
    int nowX() const;
    double nowSeconds() const { return double(now_); }
    int day() const { return day_; }
    QString dayLabel() const;
    bool hasPreviousDay() const { return day_ > -kDaysBack; }
    bool hasNextDay() const { return day_ < kDaysAhead; }

    // Shows another day (kept within the days the guide keeps).
    Q_INVOKABLE void showDay(int day);

    // The rows first..last are on screen.
    Q_INVOKABLE void showRows(int first, int last);
    // The horizontal offset that puts the current time 60 px from the left edge.
    Q_INVOKABLE int nowOffset() const;
    // The clock moved on (a 30 s timer, or a test).
    Q_INVOKABLE void tick();
    // Opens the channel browser at the row's channel (its category, the channel previewed).
    Q_INVOKABLE void openChannel(int row);
    // The programme of a row drawn at `x` on the timeline (the one that overlaps that time; else
    // the nearest one), as its index among the row's programmes; -1 when the row shows none.
    Q_INVOKABLE int cellAt(int row, double x) const;
    // A programme of a row for its details sheet (a card, see ProgrammeCards), with the channel's name.
    Q_INVOKABLE QVariantMap programme(int row, int index) const;
    // Plays a past programme of a row from the archive.
    Q_INVOKABLE bool playArchived(int row, int index);
    // Records the programme: at once when it is on, else scheduled with its margins. The
    // recording's id (empty when nothing could be recorded).
    Q_INVOKABLE QString record(int row, int index);
    // "00:00" … "24:00" labels and x positions of the ruler's full hours.
    Q_INVOKABLE QVariantList hourMarks() const;

signals:
    void statusChanged();
    void timeChanged();

private:
    void load();

    EpgRowModel model_;
    QString status_ = QStringLiteral("loading");
    qint64 windowStart_ = 0, now_ = 0;
    QDate today_;  // the day shown first; `day_` counts from it
    int day_ = 0;
    QTimer tick_;
};

}  // namespace quorvel
