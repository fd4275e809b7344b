#pragma once

// The current profile's full guide: imported from its XMLTV addresses (a panel's xmltv.php, a
// playlist's guide) once its live catalogue is known, again when the kept guide is a day old, and
// when the user asks. The import runs on a thread of its own, fetching, inflating and parsing as
// the bytes arrive; the interface thread only hears of its progress and its end.

#include "logic/blocs/CatalogueBlocs.h"
#include "logic/guide/GuideImporter.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace quorvel {

class GuideService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kStaleSeconds = 24 * 3600;
    static constexpr qint64 kRetrySeconds = 3600;
    // Programmes that ended this long ago are not kept (the longest archive the guide serves).
    static constexpr qint64 kKeepPastSeconds = 8 * 86400;

    static GuideService& instance();

    // Follows the live catalogue: each time it is loaded, the profile's guide is imported if it
    // has none or a stale one.
    void attach(LiveCatyBloc& live);
    // Imports the current profile's guide now (unless an import runs).
    void refresh();
    // Imports it now, giving up an import under way (its sources may have changed).
    void restart();
    // Gives up a running import (the guide before stays) and waits for its thread to end.
    void stop();
    // How long after the catalogue has loaded an import starts: the start of the program has
    // the machine to itself first.
    static constexpr int kStartDelayMs = 5000;
    void setStartDelay(int ms) { startDelayMs_ = ms; }

    bool importing() const { return importing_; }
    qint64 receivedBytes() const { return received_; }
    QString error() const { return error_; }
    // When the kept guide was imported (UTC seconds; 0: there is none).
    qint64 importedAt() const;
    // The current profile's guide store (the file may not exist yet).
    static QString storePath();
    const guide::GuideImportReport& lastReport() const { return report_; }

signals:
    void changed();
    // A new guide took the old one's place.
    void imported();

private:
    GuideService();
    void maybeImport();
    void start(QStringList sources, QString path, guide::GuideImporter::Options options);
    void finished(const guide::GuideImportReport& report);

    QPointer<LiveCatyBloc> live_;
    QTimer delay_;
    int startDelayMs_ = kStartDelayMs;
    QPointer<QThread> thread_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool importing_ = false;
    qint64 received_ = 0;
    QString error_;
    QString lastAttempt_;  // the store last tried, so a failing guide is not fetched on every reload
    qint64 lastAttemptAt_ = 0;
    int run_ = 0;  // the import under way; reports of earlier ones are not heard
    guide::GuideImportReport report_;
};

}  // namespace quorvel
