/*
 * Puts the recording service's limit questions to the user one at a time. A signal brings in an
 * id, which waits in waiting_ until askNext moves it to current_. The answer goes back to the
 * service and the next id is tried.
 */
#include "presentation/downloads/RecordingLimitPrompt.h"

#include "logic/player/ProviderConnections.h"
#include "logic/recording/RecordingService.h"
#include "main/Translations.h"

namespace quorvel {

RecordingLimitPrompt::RecordingLimitPrompt(QObject* parent) : QObject(parent)
{
    connect(&RecordingService::instance(), &RecordingService::limitQuestion, this, [this](const QString& id) {
        if (id != current_ && !waiting_.contains(id))
            waiting_.append(id);
        if (current_.isEmpty())
            askNext();
    });
}

QString RecordingLimitPrompt::message() const
{
    const Recording* r = current_.isEmpty() ? nullptr : RecordingService::instance().find(current_);
    if (!r)
        return {};
    return Translations::instance().tr(QStringLiteral("recording_limit_text")).arg(r->title).arg(ProviderConnections::limit());
}

void RecordingLimitPrompt::answer(const QString& id, bool record)
{
    if (current_.isEmpty() || id != current_)
        return;
    // std::exchange empties current_ before the service gets the answer, so a question raised
    // during that call finds the prompt free, and askNext can fill it.
    RecordingService::instance().answerLimit(std::exchange(current_, QString()), record);
    askNext();
    // askNext signals only when it finds another question; this covers the queue running out, when
    // message and recordingId become empty.
    emit changed();
}

void RecordingLimitPrompt::askNext()
{
    while (current_.isEmpty() && !waiting_.isEmpty()) {
        const QString id = waiting_.takeFirst();
        const Recording* r = RecordingService::instance().find(id);
        // Its time may have passed, or it was stopped, while it waited.
        if (r && (r->state == Recording::State::Scheduled || r->state == Recording::State::Recording))
            current_ = id;
    }
    if (current_.isEmpty())
        return;
    emit changed();
    emit asked();
}

}  // namespace quorvel
