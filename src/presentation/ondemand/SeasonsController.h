#pragma once

// The seasons and episodes screen: the season keys in the provider's order, the selected
// season's episodes with their progress marks (redrawn when the profile's progress changes),
// playing an episode with the rest of the season queued, and downloading one.

#include "logic/ondemand/SeasonEpisodes.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace quorvel {

class SeasonsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name NOTIFY loaded)
    Q_PROPERTY(QVariantList backdrops READ backdrops NOTIFY loaded)
    Q_PROPERTY(QStringList seasons READ seasons NOTIFY loaded)
    Q_PROPERTY(int selected READ selected WRITE select NOTIFY episodesChanged)
    // [{ id, title, plot, image, duration, mark: ""|"progress"|"watched", progress, downloaded, playable }]
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY episodesChanged)
    Q_PROPERTY(QString serverLogo READ serverLogo CONSTANT)
public:
    explicit SeasonsController(QObject* parent = nullptr);

    QString name() const { return name_; }
    QVariantList backdrops() const { return backdrops_; }
    QStringList seasons() const { return seasons_; }
    int selected() const { return selected_; }
    void select(int index);
    QVariantList episodes() const { return episodes_; }
    QString serverLogo() const;

    // { seriesId, title }: the details handed over by the series details screen.
    Q_INVOKABLE void start(const QVariantMap& arguments);
    Q_INVOKABLE void play(int index);
    Q_INVOKABLE void download(int index);

signals:
    void loaded();
    void episodesChanged();

private:
    void rebuild();

    std::shared_ptr<const SerieDetails> details_;
    QString name_;
    QVariantList backdrops_;
    QStringList seasons_;
    int selected_ = 0;
    std::vector<EpisodeRow> rows_;
    QVariantList episodes_;
};

}  // namespace quorvel
