#pragma once

// What the movie and series details screens show alike: the state of the details request,
// backdrop, poster, stars, facts, cast, plot, trailer, the server's logo and the favourite
// heart. Each screen's controller fills it from its own panel answer.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <string>

namespace quorvel {

class DetailsController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // "loading", "ready" or "failed".
    Q_PROPERTY(QString status READ status NOTIFY loaded)
    Q_PROPERTY(QString name READ name NOTIFY loaded)
    Q_PROPERTY(QString poster READ poster NOTIFY loaded)
    Q_PROPERTY(QVariantList backdrops READ backdrops NOTIFY loaded)
    Q_PROPERTY(double stars READ stars NOTIFY loaded)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY loaded)
    // [{ icon, label, value }]
    Q_PROPERTY(QVariantList facts READ facts NOTIFY loaded)
    Q_PROPERTY(QString cast READ cast NOTIFY loaded)
    Q_PROPERTY(QString plot READ plot NOTIFY loaded)
    Q_PROPERTY(QString trailerUrl READ trailerUrl NOTIFY loaded)
    Q_PROPERTY(QString serverLogo READ serverLogo CONSTANT)
    Q_PROPERTY(bool favourite READ favourite NOTIFY libraryChanged)
    Q_PROPERTY(bool canFavourite READ canFavourite NOTIFY loaded)
public:
    using QObject::QObject;

    QString status() const { return status_; }
    virtual QString name() const = 0;
    QString poster() const { return poster_; }
    QVariantList backdrops() const { return backdrops_; }
    double stars() const { return stars_; }
    QString ratingText() const { return ratingText_; }
    QVariantList facts() const { return facts_; }
    QString cast() const { return cast_; }
    QString plot() const { return plot_; }
    QString trailerUrl() const { return trailerUrl_; }
    QString serverLogo() const;
    virtual bool favourite() const = 0;
    virtual bool canFavourite() const = 0;

signals:
    void loaded();
    void libraryChanged();

protected:
    void failed();
    // The stars and the number beside them, from a rating out of ten.
    void setRating(const std::optional<std::string>& rating);
    // A trailer: a whole address, or a video id of the usual video site.
    void setTrailer(const QString& trailer);
    // A fact: its icon, its label's translation key and its value ("—" when there is none).
    void addFact(const char* icon, const char* labelKey, const QString& value);

    QString status_ = QStringLiteral("loading");
    QString poster_, ratingText_, cast_, plot_, trailerUrl_;
    QVariantList backdrops_, facts_;
    double stars_ = 0;
};

}  // namespace quorvel
