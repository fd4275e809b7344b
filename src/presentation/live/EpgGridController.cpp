/*
 * Feeds a programme guide grid: one row per live channel and, for the chosen day, the programmes
 * as cells along a timeline. The controller filters and orders the catalogue's channels into the
 * row model, and loads them again when the catalogue, kids mode or the user's own channel list
 * changes. Programmes stay in EpgStore: showRows() requests them for the rows in view, and the
 * store's update signal makes the model drop those rows' cached cells and announce them, so that
 * the view reads them anew. Times are in seconds since the epoch, and the model must be told of
 * each change of window or clock through setTime().
 */
#include "presentation/live/EpgGridController.h"

#include "helpers/Clock.h"
#include "helpers/KidsMode.h"
#include "logic/library/OwnChannelList.h"
#include "logic/library/OwnLiveOrder.h"
#include "helpers/ParentalLock.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/live/EpgStore.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "presentation/live/ProgrammeCards.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/PictureAddress.h"
#include "repository/models/json/JsonText.h"

#include <QLocale>

#include <limits>

namespace quorvel {

// The list is flat: a valid parent is a row, and rows have no children.
int EpgRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(channels_.size()); }

QVariant EpgRowModel::data(const QModelIndex& index, int role) const
{
    if (index.row() < 0 || size_t(index.row()) >= channels_.size())
        return {};
    const ChannelLive& channel = channels_[size_t(index.row())];
    const QString id = json::toQString(channel.streamId());
    switch (role) {
    case NameRole: return json::toQString(channel.name());
    case ImageRole: return channel.streamIcon().empty() ? QString() : pictureAddress(json::toQString(channel.streamIcon()));
    case IdRole: return id;
    // numbers_ is empty when the user's own numbering is off, hence the size check; 0 then stands
    // for no number.
    case NumberRole: return size_t(index.row()) < numbers_.size() ? numbers_[size_t(index.row())] : 0;
    case StateRole: {
        // "loading" (placeholders), "none" (no information) or "ready".
        const auto status = EpgStore::instance().status(id);
        if (id.isEmpty())
            return QStringLiteral("none");
        // Every status but Ready counts as loading, a channel that has not been requested yet
        // included. "none" therefore means that the store is ready and holds no programmes, or
        // that the channel has no id.
        if (status != EpgStore::Status::Ready)
            return QStringLiteral("loading");
        return EpgStore::instance().programmes(id).empty() ? QStringLiteral("none") : QStringLiteral("ready");
    }
    case CellsRole: {
        // Cells are laid out on the first read and kept until the time, the window or the
        // channel's programmes change. Whatever alters one of these inputs must clear the entry,
        // or the row goes on showing the old layout.
        std::optional<QVariantList>& cells = cells_[size_t(index.row())];
        if (!cells)
            cells = live::timelineCells(EpgStore::instance().programmes(id), windowStart_, now_, archiveDays_[size_t(index.row())]);
        return *cells;
    }
    default: return {};
    }
}

QHash<int, QByteArray> EpgRowModel::roleNames() const
{
    return {{NameRole, "name"}, {ImageRole, "image"}, {IdRole, "streamId"}, {StateRole, "epgState"}, {CellsRole, "cells"}, {NumberRole, "number"}};
}

// channels_, archiveDays_ and cells_ run parallel by row, as does numbers_ when it is not empty.
// They are all replaced between the begin and end of the reset, so a view never reads them at
// different lengths.
void EpgRowModel::reset(std::vector<ChannelLive> channels, std::vector<int> numbers)
{
    beginResetModel();
    channels_ = std::move(channels);
    numbers_ = std::move(numbers);
    archiveDays_.clear();
    for (const auto& channel : channels_)
        archiveDays_.push_back(archiveDays(channel).value_or(0));
    cells_.assign(channels_.size(), std::nullopt);
    endResetModel();
}

void EpgRowModel::setTime(qint64 windowStart, qint64 now)
{
    // Only a new window is announced to the view. A mere clock step empties the cache without a
    // signal, so rows already shown keep their cells and are not rebuilt at every tick.
    const bool moved = windowStart != windowStart_;
    windowStart_ = windowStart;
    now_ = now;
    // What is on now and what the archive keeps follow the clock in rows made from now on.
    cells_.assign(channels_.size(), std::nullopt);
    if (moved)
        changedAll();
}

void EpgRowModel::changedStream(const QString& streamId)
{
    const QByteArray id = streamId.toUtf8();
    // A view into `id`, which has to outlive the loop; converting once also spares a conversion
    // per row.
    const std::string_view wanted(id.constData(), size_t(id.size()));
    for (size_t row = 0; row < channels_.size(); ++row) {
        // The search goes on after a match, since the same stream may stand in several rows.
        if (channels_[row].streamId() != wanted)
            continue;
        cells_[row].reset();
        emit dataChanged(index(int(row)), index(int(row)), {StateRole, CellsRole});
    }
}

void EpgRowModel::changedAll()
{
    cells_.assign(channels_.size(), std::nullopt);
    // Without rows the last index would be -1, so nothing is announced.
    if (!channels_.empty())
        emit dataChanged(index(0), index(int(channels_.size()) - 1), {StateRole, CellsRole});
}

EpgGridController::EpgGridController(QObject* parent) : QObject(parent)
{
    now_ = Clock::instance().nowMs() / 1000;
    windowStart_ = live::windowStart(now_);
    // The local date of the first window; showDay() and dayLabel() count their days from it.
    today_ = QDateTime::fromSecsSinceEpoch(windowStart_).date();
    // The model gets its times before load() gives it rows, so the first cells are laid out for
    // the right window.
    model_.setTime(windowStart_, now_);
    connect(&EpgStore::instance(), &EpgStore::updated, this, [this](const QString& id) { model_.changedStream(id); });
    connect(&MyApp::instance().liveCatyBloc(), &CatalogueBlocBase::stateChanged, this, &EpgGridController::load);
    connect(&KidsMode::instance(), &KidsMode::enabledChanged, this, &EpgGridController::load);
    connect(&OwnChannelList::instance(), &OwnChannelList::changed, this, &EpgGridController::load);
    tick_.setInterval(30'000);
    connect(&tick_, &QTimer::timeout, this, &EpgGridController::tick);
    tick_.start();
    // The signals above report later changes only; a catalogue that is already loaded is picked up
    // here.
    load();
}

void EpgGridController::load()
{
    const auto& state = MyApp::instance().liveCatyBloc().state();
    // Until the catalogue is loaded and has channels the status is "loading", signalled once. The
    // model is left alone, so rows from an earlier load stay in it.
    if (state.status != CatalogueStatus::Success || state.channels.empty()) {
        if (status_ != QLatin1String("loading")) {
            status_ = QStringLiteral("loading");
            emit statusChanged();
        }
        return;
    }
    std::vector<ChannelLive> channels;
    std::vector<int> numbers;
    channels.reserve(kMaxChannels);
    auto& own = OwnChannelList::instance();
    const HiddenGroups hidden = own.hiddenGroups(QStringLiteral("live"));
    const bool arranged = own.arrangesLive();
    const QStringList groupOrder = arranged ? own.groups(QStringLiteral("live"), OwnChannelList::categoryIds(state.categories), true) : QStringList();
    const QHash<QString, OwnOrder> choices = own.allChannelChoices();
    // Numbers are worked out from the whole catalogue rather than from the rows kept below, so
    // neither the parental and kids filters nor the row limit shifts them.
    const QHash<QString, int> numberOf =
        own.ownNumbers() ? ownNumbers(state.channels, groupOrder, choices, own.hiddenChoices(QStringLiteral("live"))) : QHash<QString, int>();
    const std::vector<ChannelLive> inOrder = arranged ? inOwnOrder(state.channels.records(), groupOrder, choices) : std::vector<ChannelLive>();
    for (const ChannelLive& channel : arranged ? inOrder : state.channels.records()) {
        if (hidden.hides(channel.categoryId(), channel.streamId()))
            continue;
        const QString name = json::toQString(channel.name());
        const QString adult = json::toQString(channel.isAdult());
        if (ParentalLock::shouldHideItem(adult, name) || KidsMode::shouldHideItem(name, adult))
            continue;
        channels.push_back(channel);
        // Either every kept channel gets a number here or none does, which keeps the numbers in
        // step with the rows.
        if (!numberOf.isEmpty())
            numbers.push_back(numberOf.value(json::toQString(channel.streamId()), 0));
        // The limit counts channels that passed the filters; hidden ones do not use it up.
        if (channels.size() == size_t(kMaxChannels))
            break;
    }
    model_.reset(std::move(channels), std::move(numbers));
    status_ = QStringLiteral("ready");
    emit statusChanged();
}

int EpgGridController::timelineWidth() const { return live::kTimelineWidth; }

// -1 means that there is no line to draw, as when another day is shown. Both ends of the
// 86400-second window are excluded, so a time exactly at its start gives -1 too.
int EpgGridController::nowX() const
{
    if (now_ <= windowStart_ || now_ >= windowStart_ + 86400)
        return -1;
    return live::timelineX(now_, windowStart_);
}

// Where to scroll so that the present has 60 units of the past to its left. Near the start it
// stops at 0: a position of 40 would give -20 and becomes 0.
int EpgGridController::nowOffset() const
{
    return std::clamp(live::timelineX(now_, windowStart_) - 60, 0, live::kTimelineWidth);
}

// The window stays where it is, so setTime() does not announce the rows; timeChanged tells
// listeners that the clock has moved.
void EpgGridController::tick()
{
    now_ = Clock::instance().nowMs() / 1000;
    model_.setTime(windowStart_, now_);
    emit timeChanged();
}

// Takes the first and last visible rows, which may lie past either end, and asks for their
// programmes and those of kMarginRows rows on both sides. For rows 10 to 19 the ids of 10 to 19
// come first, then the margin above, then the one below.
void EpgGridController::showRows(int first, int last)
{
    const auto& channels = model_.channels();
    if (channels.empty())
        return;
    const int from = std::max(0, first - kMarginRows);
    const int to = std::min(int(channels.size()) - 1, last + kMarginRows);
    QStringList ids;
    // The rows on screen first, then the margins.
    for (int row = std::max(0, first); row <= std::min(last, to); ++row)
        ids.append(json::toQString(channels[size_t(row)].streamId()));
    for (int row = from; row <= to; ++row) {
        if (row < first || row > last)
            ids.append(json::toQString(channels[size_t(row)].streamId()));
    }
    EpgStore::instance().request(ids);
    // Comes after the request, so that the state the view reads again is the one the request left
    // in the store.
    for (const QString& id : ids)
        model_.changedStream(id);  // placeholders while they load
}

void EpgGridController::openChannel(int row)
{
    const auto& channels = model_.channels();
    if (row < 0 || size_t(row) >= channels.size())
        return;
    const ChannelLive& channel = channels[size_t(row)];
    content::openLiveChannels(json::toQString(channel.categoryId()), json::toQString(channel.name()), json::toQString(channel.streamId()));
}

// Reads the cells through the model and so shares its cache. The result is the "index" entry a
// cell carries, not its place in the list, and -1 when the row is out of range or has no cells.
int EpgGridController::cellAt(int row, double x) const
{
    if (row < 0 || row >= model_.rowCount())
        return -1;
    const QVariantList cells = model_.data(model_.index(row), EpgRowModel::CellsRole).toList();
    int nearest = -1;
    double nearestDistance = std::numeric_limits<double>::max();
    for (const QVariant& cell : cells) {
        const QVariantMap c = cell.toMap();
        const double left = c.value(QStringLiteral("x")).toDouble();
        const double right = left + c.value(QStringLiteral("width")).toDouble();
        const int index = c.value(QStringLiteral("index")).toInt();
        // The right edge is excluded: with cells from 0 to 100 and 100 to 200, an x of 100 belongs
        // to the second.
        if (left <= x && x < right)
            return index;
        // For an x in a gap or beyond the ends, the nearer edge decides. Between a cell ending at
        // 100 and one starting at 150, an x of 130 is 30 and 20 away, so the second is taken; on a
        // tie the earlier cell stays.
        const double distance = x < left ? left - x : x - right;
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = index;
        }
    }
    return nearest;
}

QVariantMap EpgGridController::programme(int row, int index) const
{
    const auto& channels = model_.channels();
    if (row < 0 || size_t(row) >= channels.size())
        return {};
    const ChannelLive& channel = channels[size_t(row)];
    const auto& programmes = EpgStore::instance().programmes(json::toQString(channel.streamId()));
    // The index is checked against what the store holds now, since the list may have changed after
    // the cell was drawn. An empty map means no such programme.
    if (index < 0 || size_t(index) >= programmes.size())
        return {};
    QVariantMap card = live::programmeCard(programmes[size_t(index)], index, now_, archiveDays(channel).value_or(0));
    card.insert(QStringLiteral("channel"), json::toQString(channel.name()));
    card.insert(QStringLiteral("row"), row);
    live::markRecording(card, json::toQString(channel.streamId()), programmes[size_t(index)], now_);
    return card;
}

QString EpgGridController::record(int row, int index)
{
    const auto& channels = model_.channels();
    if (row < 0 || size_t(row) >= channels.size())
        return {};
    const ChannelLive& channel = channels[size_t(row)];
    const QString id = json::toQString(channel.streamId());
    const auto& programmes = EpgStore::instance().programmes(id);
    // A programme ending exactly at now_ counts as over. now_ is the time of the last tick, not
    // read afresh here.
    if (index < 0 || size_t(index) >= programmes.size() || programmes[size_t(index)].end <= now_)
        return {};
    return live::recordProgramme(id, json::toQString(channel.name()), programmes[size_t(index)]);
}

bool EpgGridController::playArchived(int row, int index)
{
    const auto& channels = model_.channels();
    if (row < 0 || size_t(row) >= channels.size())
        return false;
    const ChannelLive& channel = channels[size_t(row)];
    const QString id = json::toQString(channel.streamId());
    const auto& programmes = EpgStore::instance().programmes(id);
    if (index < 0 || size_t(index) >= programmes.size())
        return false;
    // Whether the programme is still within the archive is decided by the call; a channel without
    // a known archive length passes 0 days.
    return live::playArchived(id, programmes[size_t(index)], archiveDays(channel).value_or(0));
}

void EpgGridController::showDay(int day)
{
    day = std::clamp(day, -kDaysBack, kDaysAhead);
    if (day == day_)
        return;
    day_ = day;
    // Midnight comes from the calendar date, not from adding 86400 seconds per day, so it stays
    // right across a clock change, when a day has 23 or 25 hours.
    windowStart_ = QDateTime(today_.addDays(day_), QTime(0, 0)).toSecsSinceEpoch();
    model_.setTime(windowStart_, now_);
    emit timeChanged();
}

QString EpgGridController::dayLabel() const
{
    if (day_ == 0)
        return Translations::instance().tr(QStringLiteral("today"));
    // Follows the language chosen in the program, not the system's locale.
    const QLocale locale(Translations::instance().language());
    const QDate date = today_.addDays(day_);
    return locale.dayName(date.dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(date, QLocale::ShortFormat);
}

QVariantList EpgGridController::hourMarks() const
{
    QVariantList marks;
    // Gives 25 marks, so that the right edge has one as well: hour 9 reads "09:00", and hour 24
    // wraps to "00:00".
    for (int hour = 0; hour <= 24; ++hour)
        marks.append(QVariantMap{{QStringLiteral("x"), hour * 60 * live::kPixelsPerMinute},
                                 {QStringLiteral("label"), QStringLiteral("%1:00").arg(hour % 24, 2, 10, QLatin1Char('0'))}});
    return marks;
}

}  // namespace quorvel
