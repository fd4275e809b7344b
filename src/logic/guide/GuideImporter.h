#pragma once

// One import of XMLTV guides into a profile's guide store: the guides' bytes go in as they
// arrive (one source after another), channels are matched to the catalogue once a guide has
// listed them, and each programme is kept or dropped (with its reason) as it is read. Nothing
// replaces the store until every source was read whole and commit() succeeds.
//
// Not tied to a thread: whoever feeds it does the work.

#include "repository/guide/GuideMatch.h"
#include "repository/guide/GuideStore.h"
#include "repository/guide/XmltvReader.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <atomic>
#include <memory>

namespace quorvel::guide {

struct GuideImportReport {
    bool ok = false;
    QString error;  // why nothing was imported (the guide before is kept)
    qint64 guideChannels = 0;       // channels the guides list
    qint64 keptChannels = 0;        // of them, kept (those that describe a catalogue channel)
    qint64 programmesKept = 0;
    QMap<QString, qint64> dropped;  // programmes left out, by reason
    int catalogueChannels = 0;
    int matchedCatalogueChannels = 0;
};

class GuideImporter {
public:
    static constexpr qint64 kMaxGuideChannels = 200000;
    // Of every source together: two weeks of 10,000 channels with a programme each half hour.
    static constexpr qint64 kMaxProgrammes = 10'000'000;

    struct Options {
        QString language;                      // texts in this language where a guide has several
        qint64 keepFrom = 0;                   // UTC seconds: programmes that ended before are dropped (0: all kept)
        std::vector<CatalogueChannel> catalogue;  // empty: no catalogue, every guide channel is kept
        qint64 maxInflatedBytes = 6LL * 1024 * 1024 * 1024;  // of every source together
        std::shared_ptr<std::atomic<bool>> cancelled;  // set from anywhere: the import ends at the next bytes
    };

    GuideImporter(QString storePath, Options options);
    ~GuideImporter();

    // Starts the new guide; false (see report().error) when its file cannot be made.
    bool begin();
    // One source: its bytes as they come, then its end. A false answer ends the import.
    void beginSource(const QString& name);
    bool feed(QByteArrayView bytes);
    bool endSource();
    // Gives up (an error outside the guide, such as a network failure): the store stays as it was.
    void abandon(const QString& why);
    // Puts the new guide in the store's place.
    bool commit();

    const GuideImportReport& report() const { return report_; }

private:
    void onChannel(GuideChannelEntry channel);
    void onProgramme(GuideProgramme programme);
    void resolveChannels();
    void drop(const QString& reason) { ++report_.dropped[reason]; }
    bool fail(const QString& why);

    QString storePath_;
    Options options_;
    GuideMatch match_;
    std::unique_ptr<GuideWriter> writer_;
    std::unique_ptr<XmltvReader> reader_;
    QString sourceName_;
    QHash<QString, GuideChannelEntry> pendingChannels_;  // listed, not yet matched
    QHash<QString, qint64> rows_;  // kept guide channels' rows
    QSet<QString> seenChannels_;
    bool channelsDirty_ = false;
    qint64 inflatedBefore_ = 0;  // by the sources read before this one
    qint64 programmesRead_ = 0;
    GuideImportReport report_;
};

}  // namespace quorvel::guide
