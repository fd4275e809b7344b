#pragma once

// The live channel browser of one category ("all", "recently_added" or a category id): the
// channels in a grid, filtered by name and sorted as the list's sort menu says, without what
// the adult rules hide; choosing one previews it in a small player beside a compact list,
// choosing it again plays it full screen, whose "next", "prev", "recall" and "minimize" results
// move the preview on. Channel numbers typed on the remote select by position in the list shown,
// or, when the profile numbers channels by its own list, by that number. In a group, a manage
// mode hides channels and moves them within the group.

#include "helpers/NameIndex.h"
#include "logic/live/ChannelNumberEntry.h"
#include "logic/live/ZapRules.h"
#include "presentation/components/FilteredRowsModel.h"
#include "presentation/live/LivePreview.h"
#include "repository/models/CatalogueRecords.h"

#include <QCoro/QCoroTask>
#include <QFutureWatcher>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

struct PreparedChannels {
    std::vector<ChannelLive> channels;
    NameIndex names;
    QHash<QString, int> numbers;  // by stream id, when channels are numbered by the profile's own list
    QSet<QString> hidden;         // stream ids the profile hides (listed only while managing)
    QStringList groupIds;         // the group's stream ids in the provider's order, hidden ones too
};

class LiveChannelModel : public FilteredRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the channel browser")
public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole, AdultRole, IdRole, FavouriteRole, PreviewedRole, NumberRole, HiddenRole };
    using FilteredRowsModel::FilteredRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A list whose channels are those shown, in the same order, keeps its rows (and the view its
    // cards and focus): only their contents change.
    void show(std::shared_ptr<const PreparedChannels> prepared, std::vector<uint32_t> rows, bool all);
    // The same channels, some in other places: the rows stay and show them where they are now.
    void rearrange(std::shared_ptr<const PreparedChannels> prepared);
    const ChannelLive* channelAt(int row) const;
    // The displayed row of a stream id, or -1.
    int rowOf(const QString& streamId) const;
    void setPreviewed(const QString& streamId);
    void setFavourites(QSet<QString> ids);

private:
    std::shared_ptr<const PreparedChannels> prepared_;
    QSet<QString> favourites_;
    QString previewed_, base_;
};

class LiveChannelsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(quorvel::LivePreview* preview READ preview CONSTANT)
    // "loading", "ready" or "failed".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString title READ title NOTIFY statusChanged)
    Q_PROPERTY(int previewRow READ previewRow NOTIFY previewChanged)
    Q_PROPERTY(QString previewStreamId READ previewStreamId NOTIFY previewChanged)
    Q_PROPERTY(QString previewName READ previewName NOTIFY previewChanged)
    Q_PROPERTY(bool previewFavourite READ previewFavourite NOTIFY previewChanged)
    // The full-screen player is open (the preview is stopped meanwhile).
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY previewChanged)
    // The channel number typed so far ("" when none).
    Q_PROPERTY(QString digits READ digits NOTIFY digitsChanged)
    // The list is a group of the provider's, whose channels can be hidden and moved.
    Q_PROPERTY(bool canManage READ canManage NOTIFY statusChanged)
    // The manage mode: hidden channels are listed too, marked.
    Q_PROPERTY(bool managing READ managing WRITE setManaging NOTIFY managingChanged)
    // The group has an order of the profile's own.
    Q_PROPERTY(bool ownOrder READ ownOrder NOTIFY managingChanged)
public:
    explicit LiveChannelsController(QObject* parent = nullptr);
    ~LiveChannelsController() override;

    QAbstractItemModel* model() { return &model_; }
    LivePreview* preview() { return &preview_; }
    QString status() const { return status_; }
    int count() const { return model_.rowCount(); }
    QString title() const { return title_; }
    int previewRow() const { return previewRow_; }
    QString previewStreamId() const { return previewStreamId_; }
    QString previewName() const { return previewName_; }
    bool previewFavourite() const;
    bool fullScreen() const { return fullScreen_; }
    QString digits() const { return numbers_.digits(); }
    bool canManage() const;
    bool managing() const { return managing_; }
    void setManaging(bool on);
    bool ownOrder() const;

    // { categoryId, title, streamId (optional: preview that channel once the list is shown) }.
    Q_INVOKABLE void start(const QVariantMap& arguments);
    Q_INVOKABLE bool needsPin() const;
    Q_INVOKABLE void setFilter(const QString& text);
    Q_INVOKABLE void resort();
    Q_INVOKABLE void retry();
    // A channel chosen (tap, OK, a committed number): preview it, or, when it is the one
    // previewed, play it full screen.
    Q_INVOKABLE void activate(int row);
    Q_INVOKABLE void openFullScreen();
    // Back: leaves preview mode (true), or says the screen may close (false).
    Q_INVOKABLE bool back();
    Q_INVOKABLE void toggleFavourite();
    // The remote's "previous channel" key: back to the channel previewed before this one.
    Q_INVOKABLE void recall();
    // Digit keys: "0".."9". OK with digits typed commits them at once (true: the key is used).
    Q_INVOKABLE void typeDigit(const QString& digit);
    Q_INVOKABLE bool commitDigits();
    // { streamId, name, icon, categoryId } of a displayed row (for the programme sheet).
    Q_INVOKABLE QVariant channelInfo(int row) const;
    // What the manage mode offers for a row: [{ value, key }] of "move" (in the provider's sort
    // order only) and "hide" or "show".
    Q_INVOKABLE QVariantList channelActions(int row) const;
    Q_INVOKABLE void toggleHidden(int row);
    // Moves a row's channel by `steps` places within the group; the row it lands on.
    Q_INVOKABLE int move(int row, int steps);
    Q_INVOKABLE void restoreOrder();
    Q_INVOKABLE static int columns(double width);

signals:
    void statusChanged();
    void countChanged();
    void previewChanged();
    void digitsChanged();
    void managingChanged();
    // The first rows are on screen after a (re)load.
    void shown();

private:
    void prepare();
    // The typed number's row in the list shown, if any.
    std::optional<int> rowForNumber(const QString& digits) const;
    void applyFilter();
    void previewRowAt(int row, bool play);
    // The channel at `row` becomes the previewed one (false when there is none)...
    bool selectRow(int row);
    // ...and the list, the last channel and the recent channels are told.
    void publishPreview();
    void clearPreview();
    void playPreview();
    QCoro::Task<void> runFullScreen();
    // The full-screen player's channel change ("next", "prev", "recall"): the channel it leads
    // to becomes the previewed one; nothing when there is none.
    std::optional<LiveChannelPlay> zapFullScreen(const QString& result);

    LiveChannelModel model_;
    LivePreview preview_;
    ChannelNumberEntry numbers_;
    QString categoryId_, title_, filter_, status_ = QStringLiteral("loading"), pendingStreamId_;
    std::shared_ptr<const PreparedChannels> prepared_;
    QFutureWatcher<std::shared_ptr<const PreparedChannels>> watcher_;
    int generation_ = 0;
    QString previewStreamId_, previewName_, previousStreamId_;
    std::optional<ChannelLive> previewChannel_;
    int previewRow_ = -1;  // where the previewed channel is in the list shown (-1: filtered out)
    bool fullScreen_ = false;
    bool managing_ = false;
    bool isGroup_ = false;  // the category is one of the provider's groups
};

}  // namespace quorvel
