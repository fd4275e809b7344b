/*
 * Turns a recording into JSON and back, and holds the rules for its time window, its next state
 * and its file names. A stored record is checked as it is read, since its id and part names become
 * file names. The rules change no recording: due() and partFileName() return a value which the
 * caller has to apply.
 */
#include "logic/recording/Recording.h"

#include "helpers/SettingsStore.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace quorvel {

// These words are what is stored, and fromJson() compares against the same ones. A word changed
// here alone would make old records read as scheduled.
QString Recording::stateName(State state)
{
    switch (state) {
    case State::Scheduled: return QStringLiteral("scheduled");
    case State::Recording: return QStringLiteral("recording");
    case State::Done: return QStringLiteral("done");
    case State::Failed: return QStringLiteral("failed");
    }
    return {};
}

QJsonObject Recording::toJson() const
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("channel"), channel},
            {QStringLiteral("streamId"), streamId},
            {QStringLiteral("url"), url},
            {QStringLiteral("start"), startMs},
            {QStringLiteral("end"), endMs},
            {QStringLiteral("state"), stateName(state)},
            {QStringLiteral("failure"), failure},
            {QStringLiteral("parts"), QJsonArray::fromStringList(parts)},
            {QStringLiteral("bytes"), bytes},
            {QStringLiteral("recordedMs"), recordedMs}};
}

namespace {
// A name of a file in the recordings folder, as this program makes them: never a path on any
// system (no separator of either kind, no drive or stream colon, nothing hidden, no control).
bool isPlainName(const QString& name)
{
    // Refusing a leading dot also rules out "." and "..", so a name cannot climb out of its
    // folder.
    if (name.isEmpty() || name.size() > 255 || name.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    return true;
}
}  // namespace

// An id, an address and an end after the start are required, else there is no record. Other fields
// that are absent come out empty or 0.
std::optional<Recording> Recording::fromJson(const QJsonObject& object)
{
    Recording r;
    r.id = object.value(QStringLiteral("id")).toString();
    r.url = object.value(QStringLiteral("url")).toString();
    r.startMs = object.value(QStringLiteral("start")).toInteger();
    r.endMs = object.value(QStringLiteral("end")).toInteger();
    // The id names the record's files too.
    if (!isPlainName(r.id) || r.url.isEmpty() || r.endMs <= r.startMs)
        return std::nullopt;
    r.title = object.value(QStringLiteral("title")).toString();
    r.channel = object.value(QStringLiteral("channel")).toString();
    r.streamId = object.value(QStringLiteral("streamId")).toString();
    const QString state = object.value(QStringLiteral("state")).toString();
    // An unknown or absent state counts as scheduled, and due() then decides by the clock: a
    // record whose end has passed becomes failed.
    r.state = state == QLatin1String("recording") ? State::Recording
              : state == QLatin1String("done")    ? State::Done
              : state == QLatin1String("failed")  ? State::Failed
                                                  : State::Scheduled;
    r.failure = object.value(QStringLiteral("failure")).toString();
    for (const auto& part : object.value(QStringLiteral("parts")).toArray())
        if (const QString name = part.toString(); isPlainName(name))
            r.parts.append(name);  // only plain names: a stored record never points outside the folder
    r.bytes = object.value(QStringLiteral("bytes")).toInteger();
    r.recordedMs = object.value(QStringLiteral("recordedMs")).toInteger();
    return r;
}

namespace RecordingRules {

// Clamped while still 64 bits wide, so that a huge stored number cannot wrap in the int.
// setMargins() has the same bounds, and the two must change together.
int minutesBefore() { return int(std::clamp<qint64>(SettingsStore::readInt("recording_minutes_before", 1), 0, 30)); }
int minutesAfter() { return int(std::clamp<qint64>(SettingsStore::readInt("recording_minutes_after", 3), 0, 60)); }

void setMargins(int before, int after)
{
    SettingsStore::write("recording_minutes_before", qint64(std::clamp(before, 0, 30)));
    SettingsStore::write("recording_minutes_after", qint64(std::clamp(after, 0, 60)));
}

// With margins of 1 and 3, a programme from 20:00 to 20:30 is recorded from 19:59 to 20:33. One
// whose end is not after its start counts as a minute long, so 20:00 to 20:00 ends at 20:04, and
// the window is not empty. The id is left for the caller to set; fromJson() refuses a record
// without one.
Recording scheduled(const QString& title, const QString& channel, const QString& streamId, const QString& url, qint64 programmeStartMs,
                    qint64 programmeEndMs)
{
    Recording r;
    r.title = title;
    r.channel = channel;
    r.streamId = streamId;
    r.url = url;
    r.startMs = programmeStartMs - qint64(minutesBefore()) * 60000;
    r.endMs = std::max(programmeEndMs, programmeStartMs + 60000) + qint64(minutesAfter()) * 60000;
    return r;
}

// The start belongs to the window and the end does not: at exactly endMs a running recording is
// done. Done and failed are final.
Recording::State due(const Recording& recording, qint64 nowMs)
{
    switch (recording.state) {
    case Recording::State::Scheduled:
        if (nowMs >= recording.endMs)
            return Recording::State::Failed;  // its whole time passed while the program was not running
        return nowMs >= recording.startMs ? Recording::State::Recording : Recording::State::Scheduled;
    case Recording::State::Recording:
        return nowMs >= recording.endMs ? Recording::State::Done : Recording::State::Recording;
    default:
        return recording.state;
    }
}

QString partFileName(const Recording& recording)
{
    // Without the Unicode option \w matches ASCII letters, digits and the underscore, so a run of
    // accented letters becomes a single "_" as well.
    static const QRegularExpression unsafe(QStringLiteral("[^\\w\\- ]+"));
    QString title = recording.title;
    title.replace(unsafe, QStringLiteral("_"));
    title = title.trimmed().left(60);
    // Counted from the parts already listed, so each name must be added to the recording before
    // the next is asked for, or the same one comes again. Id 42 with the title "News: Live" gives
    // "42_News_ Live.ts", then "42_News_ Live_part2.ts".
    const int part = int(recording.parts.size()) + 1;
    return recording.id + QLatin1Char('_') + title + (part > 1 ? QStringLiteral("_part%1").arg(part) : QString()) + QStringLiteral(".ts");
}

}  // namespace RecordingRules

}  // namespace quorvel
