#pragma once

// The movie list and the series list of one category ("all", "recently_added" or a category
// id): posters in a recycled grid, filtered by name as the user types, sorted as the list's sort
// menu says. The category's list is cut, cleared of what the adult rules hide, sorted and indexed
// on a worker; typing scans the index on a worker too, so 100,000 movies stay smooth.

#include "helpers/NameIndex.h"
#include "presentation/components/FilteredRowsModel.h"
#include "repository/models/CatalogueRecords.h"

#include <QAbstractListModel>
#include <QFutureWatcher>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

// One category's list, ready to show.
struct PreparedPosters {
    std::vector<ChannelMovie> movies;  // one of the two is filled
    std::vector<ChannelSerie> series;
    NameIndex names;
    size_t size() const { return movies.empty() ? series.size() : movies.size(); }
};

class PosterListModel : public FilteredRowsModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the list controller")
public:
    enum Role { NameRole = Qt::UserRole + 1, ImageRole, RatingRole, AdultRole, IdRole };
    using FilteredRowsModel::FilteredRowsModel;

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows `prepared` filtered to `rows` (all of it when `all`).
    void show(std::shared_ptr<const PreparedPosters> prepared, std::vector<uint32_t> rows, bool all);
    const PreparedPosters* prepared() const { return prepared_.get(); }

private:
    std::shared_ptr<const PreparedPosters> prepared_;
    QString base_;
};

class PosterListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    // "loading", "ready" or "failed".
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool movies READ movies NOTIFY statusChanged)
public:
    explicit PosterListController(QObject* parent = nullptr);

    QAbstractItemModel* model() { return &model_; }
    QString status() const { return status_; }
    int count() const { return model_.rowCount(); }
    bool movies() const { return movies_; }

    // Opens the list the screen was pushed with: { kind: "movies"|"series", categoryId, title }.
    Q_INVOKABLE void start(const QVariantMap& arguments);
    // True when the category is locked: the screen asks for the PIN before showing it.
    Q_INVOKABLE bool needsPin() const;
    // The filter: trimmed and lower-cased (the screen debounces typing).
    Q_INVOKABLE void setFilter(const QString& text);
    // The sort menu chose another order.
    Q_INVOKABLE void resort();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void activate(int row);
    Q_INVOKABLE static int columns(double width);

signals:
    void statusChanged();
    void countChanged();
    // The first rows are on screen after a (re)load: for the speed probe and tests.
    void shown();
    // The rows of the typed filter are on screen.
    void filtered();

private:
    void prepare();
    template <class State>
    bool holderReady(const State& state);
    void applyFilter();
    void showRows(std::shared_ptr<const PreparedPosters> prepared, std::vector<uint32_t> rows, bool all);

    PosterListModel model_;
    bool movies_ = true;
    QString categoryId_, title_, filter_, status_ = QStringLiteral("loading");
    std::shared_ptr<const PreparedPosters> prepared_;
    QFutureWatcher<std::shared_ptr<const PreparedPosters>> watcher_;
    int generation_ = 0;
    int filterGeneration_ = 0;
};

}  // namespace quorvel
