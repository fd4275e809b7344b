#pragma once

// The movie details screen: the panel's details fetched once per opening, shown as backdrop,
// poster, stars, facts, cast and plot; play (resuming where the profile stopped) or play from
// the start, favourite, download, trailer. Progress is stored while the movie plays and when
// the player closes.

#include "presentation/ondemand/DetailsController.h"
#include "repository/models/CatalogueRecords.h"
#include "repository/models/MovieDetail.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

// The base is named with its namespace: the QML type registrar matches base classes by that name.
class MovieDetailsController : public quorvel::DetailsController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool adult READ adult NOTIFY loaded)
    Q_PROPERTY(bool downloaded READ downloaded NOTIFY libraryChanged)
    // Where playing resumes, in seconds; -1 without a stored position.
    Q_PROPERTY(double resumeAt READ resumeAt NOTIFY libraryChanged)
public:
    explicit MovieDetailsController(QObject* parent = nullptr);

    QString name() const override;
    bool favourite() const override;
    bool canFavourite() const override { return listRecord_.has_value(); }
    bool adult() const { return adult_; }
    bool downloaded() const;
    double resumeAt() const;

    // { streamId, title } as the screen was opened with.
    Q_INVOKABLE void start(const QVariantMap& arguments);
    Q_INVOKABLE void play(bool fromStart = false);
    Q_INVOKABLE void toggleFavourite();
    Q_INVOKABLE void download();
    // "01:02:03" / "07:00" for a position in seconds.
    Q_INVOKABLE static QString clockText(double seconds);

private:
    QCoro::Task<void> load();
    QString streamUrl() const;

    QString streamId_, title_;
    std::optional<MovieDetail> detail_;
    std::optional<ChannelMovie> listRecord_;
    double knownDuration_ = 0;
    bool adult_ = false;
};

}  // namespace quorvel
