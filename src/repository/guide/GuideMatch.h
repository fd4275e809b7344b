#pragma once

// Which catalogue channels a guide channel describes. For each catalogue channel, the first rule
// that finds a guide channel wins:
//   1. its guide id ("epg_channel_id", "tvg-id") equals the guide channel's id;
//   2. one of the guide channel's display names equals its "tvg-name" (spaces and "_" alike);
//   3. one of the display names equals its name.
// Case and surrounding spaces never matter. Several catalogue channels may share a guide channel.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

namespace quorvel::guide {

struct CatalogueChannel {
    QString streamId;  // the catalogue's own key
    QString guideId;   // "epg_channel_id" / "tvg-id"; may be empty
    QString tvgName;
    QString name;
    qint64 shiftSeconds = 0;  // "tvg-shift" (the channel's, else the playlist's)
};

// A catalogue channel tied to a guide channel, with the shift its programmes are shown at.
struct MatchedChannel {
    QString streamId;
    qint64 shiftSeconds = 0;
};

class GuideMatch {
public:
    explicit GuideMatch(std::vector<CatalogueChannel> channels);

    bool hasCatalogue() const { return !channels_.empty(); }
    // Learns one guide channel (in the order of the guide). Only the catalogue channels that could
    // take it are looked at, so a guide of any size is matched in one pass, however its channels
    // and programmes are interleaved.
    void addGuideChannel(const QString& id, const QStringList& displayNames);
    // Hands over the guide channels whose matches grew or changed since the last call, and makes
    // `matchesOf` answer for what was learnt so far.
    QStringList resolve();
    const QVector<MatchedChannel>& matchesOf(const QString& guideId) const;
    // Catalogue channels that found a guide channel.
    int matchedCount() const { return matched_; }

    // The forms compared: lower case, trimmed; for names also "_" read as a space and runs of
    // spaces as one.
    static QString idKey(const QString& id);
    static QString nameKey(const QString& name);

private:
    // Each catalogue channel's best rule so far (1 to 3; 0: none) and the guide channel it found.
    void assign(int channel, int rule, const QString& guideId);

    std::vector<CatalogueChannel> channels_;
    QHash<QString, QVector<int>> byGuideId_;  // idKey(guide id) → catalogue channels naming it
    QHash<QString, QVector<int>> byTvgName_;  // nameKey(tvg-name) → catalogue channels
    QHash<QString, QVector<int>> byName_;     // nameKey(name) → catalogue channels
    QSet<QString> namesSeen_;                 // display names a guide channel had first
    std::vector<quint8> rule_;
    std::vector<QString> found_;
    QHash<QString, QVector<MatchedChannel>> matches_;
    QSet<QString> changed_;
    int matched_ = 0;
};

}  // namespace quorvel::guide
