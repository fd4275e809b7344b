/*
 * Builds the list of one category's live channels on a worker thread and drives the preview and
 * the full-screen player from it. prepare() copies the state it needs and starts the work; the
 * watcher's handler stores the finished list, and applyFilter() hands it to the model, which maps
 * displayed rows onto it. Selecting is split so the full-screen player can change channel without
 * starting the small one: selectRow() sets the preview fields, publishPreview() spreads the news,
 * playPreview() plays. start() has to come first, since it makes the connections that lead
 * catalogue, favourites, kids mode and hidden-channel changes back to prepare().
 */
#include "presentation/live/LiveChannelsController.h"

#include "presentation/shell/Toaster.h"

#include "core/ErrorZone.h"
#include "helpers/KidsMode.h"
#include "helpers/ListSort.h"
#include "helpers/ParentalLock.h"
#include "helpers/RecentChannels.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/blocs/ChannelsBloc.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/library/OwnChannelList.h"
#include "logic/library/OwnLiveOrder.h"
#include "main/MyApp.h"
#include "presentation/player/PlayerController.h"
#include "presentation/shell/PictureAddress.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/LocaleApi.h"
#include "repository/models/json/JsonText.h"

#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quorvel {

namespace {

// Built anew from the favourites' current state on each call, so a caller that tests many channels
// should keep the set rather than call again per channel.
QSet<QString> favouriteLiveIds()
{
    QSet<QString> ids;
    for (const auto& channel : MyApp::instance().favoritesCubit().state().lives)
        ids.insert(json::toQString(channel.streamId()));
    return ids;
}

}  // namespace

// A row outside the list gives an invalid QVariant. Once channelAt() has returned a channel,
// prepared_ is known to be set, so the roles below read it without a check.
QVariant LiveChannelModel::data(const QModelIndex& index, int role) const
{
    const ChannelLive* channel = channelAt(index.row());
    if (!channel)
        return {};
    switch (role) {
    case NameRole: return json::toQString(channel->name());
    // A channel without an icon gives an empty string instead of an address made from the base
    // alone.
    case ImageRole: return channel->streamIcon().empty() ? QString() : pictureAddress(json::toQString(channel->streamIcon()), base_);
    case AdultRole: return json::toQString(channel->isAdult());
    case IdRole: return json::toQString(channel->streamId());
    case FavouriteRole: return favourites_.contains(json::toQString(channel->streamId()));
    // The emptiness test keeps a channel whose own id is empty from being marked while nothing is
    // previewed.
    case PreviewedRole: return !previewed_.isEmpty() && json::toQString(channel->streamId()) == previewed_;
    // 0 stands for "no number": typed numbers of 0 or less are refused in rowForNumber(), so it
    // cannot be chosen.
    case NumberRole: return prepared_->numbers.value(json::toQString(channel->streamId()), 0);
    case HiddenRole: return prepared_->hidden.contains(json::toQString(channel->streamId()));
    default: return {};
    }
}

QHash<int, QByteArray> LiveChannelModel::roleNames() const
{
    return {{NameRole, "name"},         {ImageRole, "image"},          {AdultRole, "adult"},   {IdRole, "itemId"},
            {FavouriteRole, "favourite"}, {PreviewedRole, "previewed"}, {NumberRole, "number"}, {HiddenRole, "hidden"}};
}

namespace {

// Compares ids and order only; names, icons or numbers may differ. The sizes are compared first
// because std::equal reads as many elements of b as a has.
bool sameChannels(const PreparedChannels& a, const PreparedChannels& b)
{
    return a.channels.size() == b.channels.size()
           && std::equal(a.channels.begin(), a.channels.end(), b.channels.begin(),
                         [](const ChannelLive& x, const ChannelLive& y) { return x.streamId() == y.streamId(); });
}

}  // namespace

// Expects as many channels as before, since no rows are added or removed. dataChanged without a
// role list tells the view that every role may have changed, which fits rows that now show other
// channels.
void LiveChannelModel::rearrange(std::shared_ptr<const PreparedChannels> prepared)
{
    prepared_ = std::move(prepared);
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1));
}

// Takes one of two ways: a new list with the same ids in the same order is swapped in first and
// shown as unchanged rows; otherwise the swap is left to the callback given to showRows().
void LiveChannelModel::show(std::shared_ptr<const PreparedChannels> prepared, std::vector<uint32_t> rows, bool all)
{
    // Read before either branch moves `prepared` away.
    const size_t total = prepared ? prepared->channels.size() : 0;
    if (prepared && prepared_ && prepared != prepared_ && sameChannels(*prepared, *prepared_)) {
        prepared_ = std::move(prepared);
        showRows(true, total, std::move(rows), all, {});
        return;
    }
    // Worked out before the callback can move `prepared`, which it captures by reference;
    // afterwards the comparison would mean nothing.
    const bool same = prepared == prepared_;
    showRows(same, total, std::move(rows), all, [&] {
        prepared_ = std::move(prepared);
        base_ = panelBase();
    });
}

// The pointer leads into the prepared list and lasts only as long as that list is held, so copy
// what is needed before anything can replace it. Null for a row out of range or before the first
// list.
const ChannelLive* LiveChannelModel::channelAt(int row) const
{
    if (!prepared_ || row < 0 || row >= rowCount())
        return nullptr;
    return &prepared_->channels[sourceRow(row)];
}

// Walks the displayed rows, so a channel that the filter leaves out gives -1 even though the
// prepared list has it.
int LiveChannelModel::rowOf(const QString& streamId) const
{
    if (streamId.isEmpty())
        return -1;
    // Converted once so that the loop compares UTF-8 bytes without making a QString per row.
    // `wanted` points into this array, which must therefore outlive it.
    const QByteArray id = streamId.toUtf8();
    const std::string_view wanted(id.constData(), size_t(id.size()));
    for (int row = 0, n = rowCount(); row < n; ++row) {
        if (channelAt(row)->streamId() == wanted)
            return row;
    }
    return -1;
}

void LiveChannelModel::setPreviewed(const QString& streamId)
{
    if (streamId == previewed_)
        return;
    // The old row has to be looked up before previewed_ changes. Both rows are then reported, so
    // the mark leaves one and appears on the other; -1 (not displayed or no channel) is skipped.
    const int before = rowOf(previewed_);
    previewed_ = streamId;
    const int after = rowOf(previewed_);
    for (int row : {before, after}) {
        if (row >= 0)
            emit dataChanged(index(row), index(row), {PreviewedRole});
    }
}

// Rows are not compared one by one: the whole range is reported, but for the favourite role alone,
// so names and pictures need not be read again.
void LiveChannelModel::setFavourites(QSet<QString> ids)
{
    favourites_ = std::move(ids);
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {FavouriteRole});
}

LiveChannelsController::LiveChannelsController(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcher<std::shared_ptr<const PreparedChannels>>::finished, this, [this] {
        if (watcher_.property("generation").toInt() != generation_)
            return;  // a newer preparation is on its way
        // The list is stored before applyFilter(), which works from prepared_, and shown() comes
        // after the model has its rows.
        prepared_ = watcher_.result();
        status_ = QStringLiteral("ready");
        emit statusChanged();
        applyFilter();
        emit shown();
        // The requested channel is looked for in the first list that arrives. Its id is cleared
        // whether or not it is found, so a later preparation does not pull the preview back to it.
        if (!pendingStreamId_.isEmpty()) {
            const int row = model_.rowOf(pendingStreamId_);
            pendingStreamId_.clear();
            if (row >= 0)
                previewRowAt(row, true);
        }
    });
    connect(&numbers_, &ChannelNumberEntry::digitsChanged, this, &LiveChannelsController::digitsChanged);
    // A committed number acts like a press on the row: the number of the channel already playing
    // in the preview opens it full screen.
    connect(&numbers_, &ChannelNumberEntry::committed, this, [this](const QString& digits) {
        if (const auto row = rowForNumber(digits))
            activate(*row);
        else if (prepared_ && !prepared_->numbers.isEmpty())
            // An own number of a channel this list does not show: said, rather than nothing.
            Toaster::instance().showSnackbar(QStringLiteral("channel_number_not_here"), digits);
    });
}

LiveChannelsController::~LiveChannelsController() { preview_.stop(); }

// Meant to be called once per controller: the connections are plain ones, so a second call would
// make each handler run twice per change.
void LiveChannelsController::start(const QVariantMap& arguments)
{
    categoryId_ = arguments.value(QStringLiteral("categoryId")).toString();
    title_ = arguments.value(QStringLiteral("title")).toString();
    pendingStreamId_ = arguments.value(QStringLiteral("streamId")).toString();
    auto& app = MyApp::instance();
    // Connected before the first prepare() below, so a catalogue that is still loading brings the
    // list up when its state changes.
    connect(&app.liveCatyBloc(), &CatalogueBlocBase::stateChanged, this, &LiveChannelsController::prepare);
    // New favourites normally change only the marks. The list is prepared again just for the
    // favourites-first sort, where they decide the order.
    connect(&app.favoritesCubit(), &FavoritesCubit::stateChanged, this, [this] {
        model_.setFavourites(favouriteLiveIds());
        emit previewChanged();
        if (ListSort::get(QStringLiteral("live")) == SortMode::favoritesFirst)
            prepare();
    });
    connect(&KidsMode::instance(), &KidsMode::enabledChanged, this, &LiveChannelsController::prepare);
    connect(&OwnChannelList::instance(), &OwnChannelList::hiddenChanged, this, &LiveChannelsController::prepare);
    model_.setFavourites(favouriteLiveIds());
    prepare();
}

bool LiveChannelsController::needsPin() const { return ParentalLock::isCategoryLocked(QStringLiteral("live"), categoryId_, title_); }

// Gathers everything on the calling thread, then filters, orders and indexes on a worker that uses
// copies. The list shown stays in place until the new one is ready, and also when this returns
// early.
void LiveChannelsController::prepare()
{
    const auto& state = MyApp::instance().liveCatyBloc().state();
    // A failed load that still has channels is shown as usual; "failed" is for one that left none.
    // For example, failed with 500 channels goes on, failed with 0 stops here.
    if (state.status != CatalogueStatus::Success || (state.failed && state.channels.empty())) {
        status_ = state.status != CatalogueStatus::Success ? QStringLiteral("loading") : QStringLiteral("failed");
        emit statusChanged();
        return;
    }
    const SortMode mode = ListSort::get(QStringLiteral("live"));
    const QSet<QString> favourites = favouriteLiveIds();
    const QString category = categoryId_;
    const bool hideAdult = KidsMode::hidesAdultItems();
    auto& own = OwnChannelList::instance();
    const QStringList groupIds = OwnChannelList::categoryIds(state.categories);
    isGroup_ = groupIds.contains(category);
    // managing_ may be on while the category is not a group; it then has no effect on the list.
    const bool managing = managing_ && isGroup_;
    // While managing a group, its hidden channels are listed (marked) so they can be shown again.
    const HiddenGroups hidden = managing ? HiddenGroups() : own.hiddenGroups(QStringLiteral("live"));
    // Kept apart from `hidden`, which managing empties: the numbering gets the same hidden choices
    // in and out of the manage mode.
    const HiddenGroups hiddenForNumbers = own.hiddenChoices(QStringLiteral("live"));
    const QStringList groupOrder = own.groups(QStringLiteral("live"), groupIds, true);
    const QHash<QString, OwnOrder> choices = own.allChannelChoices();
    const bool arrangeAll = own.arrangesLive();
    const bool numbered = own.ownNumbers();
    // A category without choices of its own gives an empty set.
    const QSet<QString> hiddenHere = [&] {
        const auto it = choices.constFind(category);
        const QStringList ids = it == choices.constEnd() ? QStringList() : it->hiddenIds();
        return QSet<QString>(ids.begin(), ids.end());
    }();
    // Everything is captured by value, because the catalogue's state and the controller's fields
    // may change while the worker runs.
    auto future = QtConcurrent::run([all = state.channels, category, mode, favourites, hideAdult, hidden, hiddenForNumbers, groupOrder,
                                     choices, arrangeAll, numbered, managing, hiddenHere, isGroup = isGroup_] {
        // The order of the steps matters from here on. The group's ids are noted before ordering
        // and adult filtering, because move() passes them on as the order to start from.
        auto list = channelsOf(all, category, hidden);
        auto prepared = std::make_shared<PreparedChannels>();
        if (isGroup)
            for (const ChannelLive& channel : list)
                prepared->groupIds.append(json::toQString(channel.streamId()));
        if (managing)
            prepared->hidden = hiddenHere;
        // The provider's order is the profile's own where it has one.
        if (mode == SortMode::defaultOrder) {
            // A group follows its own choices; "all" follows the order of the groups and the
            // choices within them. Other categories keep the order they came in.
            if (isGroup)
                list = inOwnOrder(std::move(list), choices.value(category));
            else if (category == QLatin1String("all") && arrangeAll)
                list = inOwnOrder(std::move(list), groupOrder, choices);
        }
        // Numbered from the whole catalogue rather than this list, so a typed number can belong to
        // a channel that is not displayed here.
        if (numbered)
            prepared->numbers = ownNumbers(all, groupOrder, choices, hiddenForNumbers);
        // Done after numbering, so leaving adult channels out does not shift the numbers of the
        // others.
        if (hideAdult)
            std::erase_if(list, [](const ChannelLive& c) { return ParentalLock::isItemAdult(json::toQString(c.isAdult()), json::toQString(c.name())); });
        prepared->channels = SortBy::live(std::move(list), mode, favourites);
        // Built last: the rows matches() returns are used as positions in `channels`, so the index
        // must see the final order.
        prepared->names = NameIndex::build(prepared->channels, [](const ChannelLive& c) { return c.name(); });
        return std::shared_ptr<const PreparedChannels>(std::move(prepared));
    });
    watcher_.setProperty("generation", ++generation_);
    // The watcher lets go of the future it held before, so the result of a run that has been
    // overtaken is not the one read.
    watcher_.setFuture(future);
}

// Text is compared after tidying: "News" followed by "news " gives "news" both times, and the
// second call does nothing.
void LiveChannelsController::setFilter(const QString& text)
{
    const QString filter = text.trimmed().toLower();
    if (filter == filter_)
        return;
    filter_ = filter;
    applyFilter();
}

// Also run after each preparation, since a new order can move the previewed channel just as a
// filter can.
void LiveChannelsController::applyFilter()
{
    if (!prepared_)
        return;
    // Taken before show() changes the rows, so that countChanged is sent only for a real
    // difference.
    const int before = model_.rowCount();
    // Live lists are short enough (tens of thousands) for one scan of the name index here.
    if (filter_.isEmpty())
        model_.show(prepared_, {}, true);
    else
        model_.show(prepared_, prepared_->names.matches(filter_), false);
    // The rows shown report every role changed, the previewed mark included.
    const int row = model_.rowOf(previewStreamId_);
    // -1 here means the previewed channel is not displayed; it stays previewed and keeps playing.
    if (row != previewRow_) {
        previewRow_ = row;
        emit previewChanged();
    }
    if (model_.rowCount() != before)
        emit countChanged();
}

// The sort mode is not passed in: prepare() reads the stored one.
void LiveChannelsController::resort() { prepare(); }

// Nothing is awaited here; the outcome comes back through the catalogue's stateChanged, connected
// in start().
void LiveChannelsController::retry() { MyApp::instance().liveCatyBloc().getAllChannels(); }

// Asks the favourites rather than the model, so the answer holds for a previewed channel that is
// filtered out.
bool LiveChannelsController::previewFavourite() const { return !previewStreamId_.isEmpty() && favouriteLiveIds().contains(previewStreamId_); }

// With row 5 previewed and playing, activate(8) previews row 8 and activate(5) opens full screen.
// If the preview is "idle", activate(5) plays it again instead.
void LiveChannelsController::activate(int row)
{
    if (!model_.channelAt(row))
        return;
    if (row != previewRow_ || preview_.state() == QLatin1String("idle"))
        previewRowAt(row, true);
    else
        openFullScreen();
}

// `play` is false when the full-screen loop is in charge, which either opens the channel itself or
// calls playPreview() afterwards.
void LiveChannelsController::previewRowAt(int row, bool play)
{
    if (!selectRow(row))
        return;
    // The channel opens first; the list and the stored channels follow while it does.
    if (play)
        playPreview();
    publishPreview();
}

// Changes fields only and emits nothing, so a caller must see that publishPreview() follows.
bool LiveChannelsController::selectRow(int row)
{
    const ChannelLive* channel = model_.channelAt(row);
    if (!channel)
        return false;
    const QString streamId = json::toQString(channel->streamId());
    // Choosing the same channel again leaves the previous one alone. Going from A to B stores A; a
    // recall then selects A and stores B, so repeated recalls alternate between the two.
    if (streamId != previewStreamId_ && !previewStreamId_.isEmpty())
        previousStreamId_ = previewStreamId_;
    // A copy, not the pointer: the preview has to survive a new prepared list or a filter that
    // drops the channel.
    previewChannel_ = *channel;
    previewStreamId_ = streamId;
    previewName_ = json::toQString(channel->name());
    previewRow_ = row;
    return true;
}

// Reads the fields as they are when it runs. A deferred call may find the preview cleared, hence
// the check; after two quick zaps, both calls publish the later channel.
void LiveChannelsController::publishPreview()
{
    if (!previewChannel_)
        return;
    const QString icon = json::toQString(previewChannel_->streamIcon());
    model_.setPreviewed(previewStreamId_);
    LastChannel::save(title_, categoryId_, previewName_, icon, previewStreamId_);
    RecentChannels::instance().push({previewStreamId_, categoryId_, previewName_, icon});
    emit previewChanged();
}

void LiveChannelsController::playPreview()
{
    const auto user = LocaleApi::getUser();
    if (!user || previewStreamId_.isEmpty())
        return;
    if (streamAddressesKnown(*user)) {
        preview_.play(generateLiveUrl(*user, previewStreamId_));
        return;
    }
    // Right after a start a playlist may still be being read: the preview starts once it is,
    // when it still shows the same channel.
    QPointer<LiveChannelsController> self(this);
    // The pointer and the id are parameters, not captures: parameters are copied into the
    // coroutine's frame, while the lambda object with its captures is gone once this statement
    // ends.
    runDetached([](QPointer<LiveChannelsController> self, QString streamId) -> QCoro::Task<void> {
        co_await streamAddressesReady();
        // Played once, read or not: a playlist that cannot be read shows the preview failed.
        const auto user = LocaleApi::getUser();
        // Checked after the wait, as meanwhile the controller may be gone, the user absent,
        // another channel previewed or the full-screen player opened.
        if (self && user && self->previewStreamId_ == streamId && !self->fullScreen_)
            self->preview_.play(generateLiveUrl(*user, streamId));
    }(self, previewStreamId_));
}

// previousStreamId_ is kept, so recall() still works from the plain list.
void LiveChannelsController::clearPreview()
{
    preview_.stop();
    previewChannel_.reset();
    previewStreamId_.clear();
    previewName_.clear();
    previewRow_ = -1;
    model_.setPreviewed(QString());
    emit previewChanged();
}

// Typed digits are dropped in both cases, so a half-typed number cannot be committed after
// leaving.
bool LiveChannelsController::back()
{
    numbers_.clear();
    if (previewStreamId_.isEmpty())
        return false;
    clearPreview();
    return true;
}

// The mark is not set here: it follows through the favourites' stateChanged handler made in
// start().
void LiveChannelsController::toggleFavourite()
{
    if (!previewChannel_)
        return;
    ChannelLive channel = *previewChannel_;
    const bool add = !previewFavourite();
    runDetached(MyApp::instance().favoritesCubit().addLive(channel, add));
}

// Does nothing when there is no previous channel or the current list does not display it.
void LiveChannelsController::recall()
{
    const int row = model_.rowOf(previousStreamId_);
    if (row >= 0)
        previewRowAt(row, true);
}

// A string that is not exactly one character long is ignored.
void LiveChannelsController::typeDigit(const QString& digit)
{
    if (digit.size() == 1)
        numbers_.type(digit.at(0));
}

bool LiveChannelsController::commitDigits() { return numbers_.commitNow(); }

QVariant LiveChannelsController::channelInfo(int row) const
{
    const ChannelLive* channel = model_.channelAt(row);
    if (!channel)
        return {};
    return QVariantMap{{QStringLiteral("streamId"), json::toQString(channel->streamId())},
                       {QStringLiteral("name"), json::toQString(channel->name())},
                       {QStringLiteral("icon"), channel->streamIcon().empty() ? QString() : pictureAddress(json::toQString(channel->streamIcon()))},
                       {QStringLiteral("categoryId"), json::toQString(channel->categoryId())}};
}

// The flag allows one full-screen run at a time; a second request while it is open is dropped.
void LiveChannelsController::openFullScreen()
{
    if (!fullScreen_ && !previewStreamId_.isEmpty())
        runDetached(runFullScreen());
}

// Plays the previewed channel in a loop until the player's answer ends it. The controller can be
// destroyed during a wait, so `self` is checked after each one before any member is touched.
QCoro::Task<void> LiveChannelsController::runFullScreen()
{
    QPointer<LiveChannelsController> self(this);
    // Set before the first wait, so a second request is refused and a preview still waiting for
    // its address does not start behind the player.
    fullScreen_ = true;
    // One engine plays at a time.
    preview_.stop();
    emit previewChanged();
    co_await streamAddressesReady();
    if (!self)
        co_return;
    for (;;) {
        const auto user = LocaleApi::getUser();
        if (!user)
            break;
        // Read again on each turn, because the branches below change the previewed channel and
        // then continue.
        QString url = generateLiveUrl(*user, previewStreamId_);
        QString title = previewName_;
        QString streamId = previewStreamId_;
        // Channel changes stay in the player, on its engine.
        LiveZap zap = [self](const QString& result) { return self ? self->zapFullScreen(result) : std::nullopt; };
        const QVariant answer = co_await playLive(url, title, streamId, std::move(zap));
        if (!self)
            co_return;
        // The answer is either a map with "result" and perhaps "streamId", or a plain string, for
        // which toMap() is empty.
        const QVariantMap choice = answer.toMap();
        const QString result = choice.isEmpty() ? answer.toString() : choice.value(QStringLiteral("result")).toString();
        const int count = model_.rowCount();
        if ((result == QLatin1String("next") || result == QLatin1String("prev")) && count > 0 && previewRow_ >= 0) {
            previewRowAt(zapNeighbour(previewRow_, count, result == QLatin1String("next")), false);
            continue;
        }
        // A recall whose channel is not displayed falls through to the next branch and ends like
        // "minimize", with the current channel back in the preview.
        if (result == QLatin1String("recall")) {
            const int row = model_.rowOf(previousStreamId_);
            if (row >= 0) {
                previewRowAt(row, false);
                continue;
            }
        }
        if ((result == QLatin1String("minimize") || result == QLatin1String("recall")) && !previewStreamId_.isEmpty()) {
            // A channel chosen in the zap list is previewed when this list shows it.
            const int chosen = model_.rowOf(choice.value(QStringLiteral("streamId")).toString());
            // Without a chosen id, or with one not displayed, rowOf() gave -1 and the channel last
            // played stays previewed.
            if (chosen >= 0)
                previewRowAt(chosen, false);
            // Cleared before playPreview(), whose delayed start is refused while the flag is set.
            fullScreen_ = false;
            emit previewChanged();
            playPreview();
            co_return;
        }
        break;
    }
    // Other results, and a missing user, leave the preview mode altogether. The flag goes first so
    // that the previewChanged sent by clearPreview() covers it too.
    fullScreen_ = false;
    clearPreview();
}

std::optional<LiveChannelPlay> LiveChannelsController::zapFullScreen(const QString& result)
{
    const auto user = LocaleApi::getUser();
    const int count = model_.rowCount();
    // All is checked before selectRow(), so a refused zap leaves the selection as it was. With the
    // previewed channel filtered out (-1), recall is refused as well.
    if (!user || count == 0 || previewRow_ < 0)
        return std::nullopt;
    int row = -1;
    if (result == QLatin1String("next") || result == QLatin1String("prev"))
        row = zapNeighbour(previewRow_, count, result == QLatin1String("next"));
    else if (result == QLatin1String("recall"))
        row = model_.rowOf(previousStreamId_);
    if (row < 0 || !selectRow(row))
        return std::nullopt;
    // The list, the last channel and the recent ones follow once the player has opened the
    // channel: the zap does not wait for them.
    QTimer::singleShot(0, this, [this] { publishPreview(); });
    // Built from the fields selectRow() has just set, so this is the new channel, while the
    // publishing waits for the event loop.
    return LiveChannelPlay{generateLiveUrl(*user, previewStreamId_), previewName_, previewStreamId_};
}

// The bounds are exclusive and tried from the widest down: 1200 gives 6 columns, 1201 gives 7, and
// 500 or less gives 3.
int LiveChannelsController::columns(double width)
{
    if (width > 2400)
        return 12;
    if (width > 2000)
        return 10;
    if (width > 1600)
        return 8;
    if (width > 1200)
        return 7;
    if (width > 900)
        return 6;
    if (width > 600)
        return 5;
    if (width > 500)
        return 4;
    return 3;
}

// Without own numbers the digits are a position among the displayed rows, so the filter changes
// what they select; with them, "12" finds the id numbered 12 and then its row.
std::optional<int> LiveChannelsController::rowForNumber(const QString& digits) const
{
    if (!prepared_ || prepared_->numbers.isEmpty())
        return ChannelNumberEntry::positionFor(digits, model_.rowCount());
    // Numbered by the profile's own list: the channel of that number, where the list shows it.
    bool ok = false;
    // toInt() also fails for an empty text or a number too large for int, which then selects
    // nothing.
    const int number = digits.toInt(&ok);
    if (!ok || number <= 0)
        return std::nullopt;
    for (auto it = prepared_->numbers.cbegin(); it != prepared_->numbers.cend(); ++it)
        if (it.value() == number) {
            const int row = model_.rowOf(it.key());
            return row >= 0 ? std::optional<int>(row) : std::nullopt;
        }
    return std::nullopt;
}

bool LiveChannelsController::canManage() const { return isGroup_ && status_ == QLatin1String("ready"); }

// The list is prepared again because the mode decides whether the group's hidden channels are in
// it.
void LiveChannelsController::setManaging(bool on)
{
    if (managing_ == on)
        return;
    managing_ = on;
    emit managingChanged();
    prepare();
}

bool LiveChannelsController::ownOrder() const { return isGroup_ && OwnChannelList::instance().channelChoices(categoryId_).hasOwnOrder(); }

// "move" is offered under the same sort and filter conditions that move() demands. The hidden set
// is filled only while managing, so outside that mode the second action is "hide".
QVariantList LiveChannelsController::channelActions(int row) const
{
    const ChannelLive* channel = model_.channelAt(row);
    if (!channel)
        return {};
    QVariantList actions;
    if (ListSort::get(QStringLiteral("live")) == SortMode::defaultOrder && filter_.isEmpty())
        actions.append(QVariantMap{{QStringLiteral("value"), QStringLiteral("move")}, {QStringLiteral("key"), QStringLiteral("move_channel")}});
    const bool hidden = prepared_->hidden.contains(json::toQString(channel->streamId()));
    actions.append(hidden ? QVariantMap{{QStringLiteral("value"), QStringLiteral("show")}, {QStringLiteral("key"), QStringLiteral("show_channel")}}
                          : QVariantMap{{QStringLiteral("value"), QStringLiteral("hide")}, {QStringLiteral("key"), QStringLiteral("hide_channel")}});
    return actions;
}

void LiveChannelsController::toggleHidden(int row)
{
    const ChannelLive* channel = model_.channelAt(row);
    if (!channel || !isGroup_)
        return;
    const QString id = json::toQString(channel->streamId());
    // The list is made again when what is hidden changes.
    OwnChannelList::instance().setChannelHidden(categoryId_, id, !prepared_->hidden.contains(id));
}

// Returns the row unchanged when nothing moves. A filter or another sort would make `steps` count
// rows that are not neighbours in the group's own order, so both are refused.
int LiveChannelsController::move(int row, int steps)
{
    const ChannelLive* channel = model_.channelAt(row);
    if (!channel || !isGroup_ || !prepared_ || !filter_.isEmpty() || ListSort::get(QStringLiteral("live")) != SortMode::defaultOrder)
        return row;
    // Copied out now, because `channel` points into the list replaced below and the id is needed
    // at the end.
    const QString id = json::toQString(channel->streamId());
    auto& own = OwnChannelList::instance();
    if (!own.moveChannel(categoryId_, id, steps, prepared_->groupIds))
        return row;
    // The list shown is the group as arranged: moved here at once, without preparing it again.
    auto moved = std::make_shared<PreparedChannels>(*prepared_);
    // Works on a copy, since the prepared list is const and shared with the model.
    moved->channels = inOwnOrder(std::move(moved->channels), own.channelChoices(categoryId_));
    // The positions in the old index no longer match the new order, so a later filter would pick
    // wrong rows without this.
    moved->names = NameIndex::build(moved->channels, [](const ChannelLive& c) { return c.name(); });
    // Read before `moved` is moved from.
    const bool numbered = !moved->numbers.isEmpty();
    prepared_ = std::move(moved);
    model_.rearrange(prepared_);
    if (numbered)
        prepare();  // the numbers follow the new order
    emit managingChanged();
    return model_.rowOf(id);
}

// Unlike move(), this leaves the list to prepare(), so the rows change only when the worker is
// done.
void LiveChannelsController::restoreOrder()
{
    if (!isGroup_)
        return;
    OwnChannelList::instance().restoreChannelOrder(categoryId_);
    emit managingChanged();
    prepare();
}

}  // namespace quorvel
