#pragma once

// The profile's recordings, run by the program without a player: a recording started by hand
// goes until its programme ends; a scheduled one starts and stops on its own (the clock is looked
// at every second while one waits or runs). Each run writes a part under the downloads folder;
// one interrupted by a closed or crashed program continues as a further part when the program
// runs again within its time. A failed write (a full disk) ends it with the reason and keeps
// what was written.

#include "helpers/Timers.h"
#include "logic/recording/LiveRecorder.h"
#include "logic/recording/Recording.h"
#include "repository/models/UserModel.h"

#include <QObject>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace quorvel {

class RecordingService : public QObject {
    Q_OBJECT
public:
    static RecordingService& instance();

    // Reads the signed-in profile's recordings (again when the profile changed) and brings each
    // to where it should be now.
    void load();
    const std::vector<Recording>& recordings() const { return list_; }
    const Recording* find(const QString& id) const;

    // Records a channel from now until `untilMs` (the programme's end; an hour when unknown).
    QString recordNow(const QString& title, const QString& channel, const QString& streamId, const QString& url, qint64 untilMs = 0);
    // A programme of the guide, with the margins before and after; it starts at once when its
    // time has come. One already kept for the channel over the programme's time is returned
    // instead of a second.
    QString schedule(const QString& title, const QString& channel, const QString& streamId, const QString& url, qint64 programmeStartMs,
                     qint64 programmeEndMs);
    // A running recording ends (done, with what it has); a scheduled one is dropped.
    void stop(const QString& id);
    // The record and its files.
    void remove(const QString& id);
    // The files of a recording, oldest part first (the last may still be growing).
    QStringList partPaths(const QString& id) const;
    // The recording running or scheduled for this channel now.
    QString activeFor(const QString& streamId) const;
    // The recording running or scheduled for this channel that covers what is still to come
    // between the two times.
    QString keptFor(const QString& streamId, qint64 fromMs, qint64 toMs) const;

    // The program closes: the running recordings stop where they are and stay "recording" in
    // the profile's list, to go on as a further part at the next load() within their time.
    void closeDown();

    // Recordings running now.
    int connections() const { return int(recorders_.size()); }
    // Recording this channel would open a connection to the provider: it is not read already
    // (for the player's back buffer, or another recording).
    static bool needsConnection(const QString& url);
    // The answer to limitQuestion: record anyway (one more connection than the provider allows),
    // or not (the recording fails, saying why).
    void answerLimit(const QString& id, bool record);

    // How long before the end a recording started by hand runs when no end is known.
    static constexpr qint64 kDefaultLengthMs = 60 * 60 * 1000;

signals:
    void changed();  // anything, also what a running recording wrote (every second)
    void listChanged();  // a recording was added, removed, started or ended
    // A recording's time has come, and one more connection would pass the provider's limit: it
    // waits (within its time) for answerLimit().
    void limitQuestion(const QString& id);

private:
    RecordingService();
    void tick();
    QString add(Recording recording);  // gives it an id, keeps it, and starts it when due
    void stopRecorders();
    qint64 bytesOnDisk(const QString& id) const;
    void begin(Recording& recording);
    void end(const QString& id, Recording::State state, const QString& failure = {});
    void save();
    Recording* findMutable(const QString& id);

    std::optional<UserModel> profile_;
    std::string profileKey_;
    bool loaded_ = false;
    std::vector<Recording> list_;
    std::map<QString, std::unique_ptr<LiveRecorder>> recorders_;
    std::set<QString> asking_;          // waiting for an answer about the connection limit
    std::set<QString> pastLimitOk_;     // allowed to pass it
    OneShot ticker_;
};

}  // namespace quorvel
