#pragma once

// The series details screen: the panel's details fetched once per opening (backdrop, cover,
// stars, facts, cast, plot), the favourite toggle, and "watch", which opens the seasons screen
// with the same details.

#include "repository/models/CatalogueRecords.h"
#include "repository/models/SerieDetails.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvel {

class SerieDetailsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status NOTIFY loaded)
    Q_PROPERTY(QString name READ name NOTIFY loaded)
    Q_PROPERTY(QString poster READ poster NOTIFY loaded)
    Q_PROPERTY(QVariantList backdrops READ backdrops NOTIFY loaded)
    Q_PROPERTY(double stars READ stars NOTIFY loaded)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY loaded)
    Q_PROPERTY(QVariantList facts READ facts NOTIFY loaded)
    Q_PROPERTY(QString cast READ cast NOTIFY loaded)
    Q_PROPERTY(QString plot READ plot NOTIFY loaded)
    Q_PROPERTY(QString trailerUrl READ trailerUrl NOTIFY loaded)
    Q_PROPERTY(QString serverLogo READ serverLogo CONSTANT)
    Q_PROPERTY(bool favourite READ favourite NOTIFY libraryChanged)
    Q_PROPERTY(bool canFavourite READ canFavourite NOTIFY loaded)
    Q_PROPERTY(int seasonCount READ seasonCount NOTIFY loaded)
public:
    explicit SerieDetailsController(QObject* parent = nullptr);

    QString status() const { return status_; }
    QString name() const;
    QString poster() const { return poster_; }
    QVariantList backdrops() const { return backdrops_; }
    double stars() const { return stars_; }
    QString ratingText() const { return ratingText_; }
    QVariantList facts() const { return facts_; }
    QString cast() const { return cast_; }
    QString plot() const { return plot_; }
    QString trailerUrl() const { return trailerUrl_; }
    QString serverLogo() const;
    bool favourite() const;
    bool canFavourite() const { return listRecord_.has_value(); }
    int seasonCount() const { return details_ ? int(details_->episodes.size()) : 0; }

    // { seriesId, title } as the screen was opened with.
    Q_INVOKABLE void start(const QVariantMap& arguments);
    Q_INVOKABLE void toggleFavourite();
    // Opens the seasons and episodes screen with these details.
    Q_INVOKABLE void watch();

    // The details the seasons screen of a series was opened with (kept while it is open).
    static std::shared_ptr<const SerieDetails> handedOver(const QString& seriesId);

signals:
    void loaded();
    void libraryChanged();

private:
    QCoro::Task<void> load();

    QString seriesId_, title_, status_ = QStringLiteral("loading");
    std::shared_ptr<const SerieDetails> details_;
    std::optional<ChannelSerie> listRecord_;
    QString poster_, ratingText_, cast_, plot_, trailerUrl_;
    QVariantList backdrops_, facts_;
    double stars_ = 0;
};

}  // namespace quorvel
