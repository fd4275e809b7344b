#pragma once

// The movie details screen: the panel's details fetched once per opening, shown as backdrop,
// poster, stars, facts, cast and plot; play (resuming where the profile stopped) or play from
// the start, favourite, download, trailer. Progress is stored while the movie plays and when
// the player closes.

#include "repository/models/CatalogueRecords.h"
#include "repository/models/MovieDetail.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

class MovieDetailsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // "loading", "ready" or "failed".
    Q_PROPERTY(QString status READ status NOTIFY loaded)
    Q_PROPERTY(QString name READ name NOTIFY loaded)
    Q_PROPERTY(QString poster READ poster NOTIFY loaded)
    Q_PROPERTY(QVariantList backdrops READ backdrops NOTIFY loaded)
    Q_PROPERTY(double stars READ stars NOTIFY loaded)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY loaded)
    // [{ icon, label, value }]: director, release date, duration, genre.
    Q_PROPERTY(QVariantList facts READ facts NOTIFY loaded)
    Q_PROPERTY(QString cast READ cast NOTIFY loaded)
    Q_PROPERTY(QString plot READ plot NOTIFY loaded)
    Q_PROPERTY(QString trailerUrl READ trailerUrl NOTIFY loaded)
    Q_PROPERTY(QString serverLogo READ serverLogo CONSTANT)
    Q_PROPERTY(bool adult READ adult NOTIFY loaded)
    Q_PROPERTY(bool favourite READ favourite NOTIFY libraryChanged)
    Q_PROPERTY(bool canFavourite READ canFavourite NOTIFY loaded)
    Q_PROPERTY(bool downloaded READ downloaded NOTIFY libraryChanged)
    // Where playing resumes, in seconds; -1 without a stored position.
    Q_PROPERTY(double resumeAt READ resumeAt NOTIFY libraryChanged)
public:
    explicit MovieDetailsController(QObject* parent = nullptr);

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
    bool adult() const { return adult_; }
    bool favourite() const;
    bool canFavourite() const { return listRecord_.has_value(); }
    bool downloaded() const;
    double resumeAt() const;

    // { streamId, title } as the screen was opened with.
    Q_INVOKABLE void start(const QVariantMap& arguments);
    Q_INVOKABLE void play(bool fromStart = false);
    Q_INVOKABLE void toggleFavourite();
    Q_INVOKABLE void download();
    // "01:02:03" / "07:00" for a position in seconds.
    Q_INVOKABLE static QString clockText(double seconds);

signals:
    void loaded();
    void libraryChanged();

private:
    QCoro::Task<void> load();
    QString streamUrl() const;

    QString streamId_, title_, status_ = QStringLiteral("loading");
    std::optional<MovieDetail> detail_;
    std::optional<ChannelMovie> listRecord_;
    QString poster_, ratingText_, cast_, plot_, trailerUrl_;
    QVariantList backdrops_, facts_;
    double stars_ = 0;
    double knownDuration_ = 0;
    bool adult_ = false;
};

}  // namespace quorvel
