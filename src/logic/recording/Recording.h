#pragma once

// A recording of a live channel, as the profile keeps it: what it records (the channel and its
// address), when (the programme's time with the margins before and after), where it stands and
// the files it wrote. A recording that was interrupted (the program closed or crashed) goes on as
// a further part when the program runs again within its time.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvel {

struct Recording {
    enum class State { Scheduled, Recording, Done, Failed };

    QString id;
    QString title;     // the programme's, or the channel's for a recording started by hand
    QString channel;   // the channel's name
    QString streamId;
    QString url;       // the channel's address (stored without the password)
    qint64 startMs = 0;  // wall clock, the margin before included
    qint64 endMs = 0;    // wall clock, the margin after included
    State state = State::Scheduled;
    QString failure;
    QStringList parts;  // file names in the downloads folder, in order
    qint64 bytes = 0;
    qint64 recordedMs = 0;  // media time written, all parts together

    QJsonObject toJson() const;
    static std::optional<Recording> fromJson(const QJsonObject& object);
    static QString stateName(State state);
};

namespace RecordingRules {
// The margins a scheduled recording adds around its programme (settings).
int minutesBefore();
int minutesAfter();
void setMargins(int before, int after);

// A programme's recording window, the margins added.
Recording scheduled(const QString& title, const QString& channel, const QString& streamId, const QString& url, qint64 programmeStartMs,
                    qint64 programmeEndMs);
// What a recording should be doing at `nowMs`: a scheduled one starts at its start, a running one
// stops at its end; one found "recording" when the program starts again (it was interrupted)
// continues while its time lasts and is done (with what it has) after it.
Recording::State due(const Recording& recording, qint64 nowMs);
// The file of the next part: "<id>_<safe title>[_part<N>].ts".
QString partFileName(const Recording& recording);
}  // namespace RecordingRules

}  // namespace quorvel
