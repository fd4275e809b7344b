#pragma once

// Which catalogue channels a guide channel describes. For each catalogue channel, the first rule
// that finds a guide channel wins:
//   1. its guide id ("epg_channel_id", "tvg-id") equals the guide channel's id;
//   2. one of the guide channel's display names equals its "tvg-name" (spaces and "_" alike);
//   3. one of the display names equals its name.
// Case and surrounding spaces never matter. Several catalogue channels may share a guide channel.

#include <QHash>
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
    // Learns one guide channel (in the order of the guide).
    void addGuideChannel(const QString& id, const QStringList& displayNames);
    // Decides every catalogue channel once the guide's channels are known; afterwards
    // `matchesOf` answers.
    void resolve();
    const QVector<MatchedChannel>& matchesOf(const QString& guideId) const;
    // Catalogue channels that found a guide channel.
    int matchedCount() const { return matched_; }

    // The forms compared: lower case, trimmed; for names also "_" read as a space and runs of
    // spaces as one.
    static QString idKey(const QString& id);
    static QString nameKey(const QString& name);

private:
    std::vector<CatalogueChannel> channels_;
    QHash<QString, QString> byId_;    // idKey(guide id) → guide id
    QHash<QString, QString> byName_;  // nameKey(display name) → guide id (the first channel that has it)
    QHash<QString, QVector<MatchedChannel>> matches_;
    int matched_ = 0;
};

}  // namespace quorvel::guide
