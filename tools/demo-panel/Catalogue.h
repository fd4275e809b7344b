#pragma once

// The demo provider's catalogue: deterministic for a seed, in the loose typing real panels use
// (numbers as text and as numbers, nulls, empty texts).

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <string>

namespace demo {

struct CatalogueSize {
    int live = 400;
    int movies = 300;
    int series = 40;
    int groups = 0;  // categories per kind; fewer than the named ones: the named ones
    uint32_t seed = 1;
};

class Catalogue {
public:
    explicit Catalogue(const CatalogueSize& size);

    const QByteArray& liveCategories() const { return liveCategories_; }
    // From now on the category lists come in reverse order, their first group renamed.
    void reshuffleCategories();
    const QByteArray& vodCategories() const { return vodCategories_; }
    const QByteArray& seriesCategories() const { return seriesCategories_; }
    const QByteArray& liveStreams() const { return liveStreams_; }
    const QByteArray& vodStreams() const { return vodStreams_; }
    const QByteArray& series() const { return series_; }

    QByteArray vodInfo(const QString& vodId) const;     // "{}"-like empty answer for unknown ids
    QByteArray seriesInfo(const QString& seriesId) const;
    QByteArray shortEpg(const QString& streamId, int64_t nowSeconds) const;

    // Which media file plays for a movie or an episode id.
    QString movieContainer(int id) const;
    // A film of ten minutes (the others last 20 or 70 seconds).
    static bool isFeature(int movieId) { return movieId % 10 == 4; }
    // The length in seconds of what plays for a movie or an episode id.
    int movieSeconds(int id) const;
    int liveCount() const { return size_.live; }
    // Every demo programme lasts half an hour; archived ones play the archive film of that length.
    static constexpr int kProgrammeSeconds = 1800;
    int movieCount() const { return size_.movies; }
    int seriesCount() const { return size_.series; }

private:
    CatalogueSize size_;
    int liveGroups_, vodGroups_, seriesGroups_;
    QByteArray liveCategories_, vodCategories_, seriesCategories_;
    QByteArray liveStreams_, vodStreams_, series_;
};

// JSON text helpers.
std::string quoted(const std::string& text);

}  // namespace demo
