#include "presentation/components/DialogControllers.h"

#include "helpers/ParentalControl.h"
#include "helpers/ParentalLock.h"
#include "helpers/PinEntry.h"
#include "main/ErrorZone.h"
#include "main/Translations.h"

#include <QPointer>
#include <QQmlEngine>
#include <QCoro/QCoroSignal>

namespace quorvel {

namespace {
QString translate(const QString& key) { return Translations::instance().tr(key); }
}

DialogController::DialogController(QObject* parent) : QObject(parent)
{
    connect(&Translations::instance(), &Translations::languageChanged, this, &DialogController::languageChanged);
}

QString DialogController::language() const { return Translations::instance().language(); }
QString DialogController::text(const QString& key, const QString&) const { return translate(key); }

QCoro::Task<bool> PinAsker::ask(bool setMode)
{
    QPointer<PinAsker> self(this);
    emit pinRequested(setMode);
    const bool accepted = co_await qCoro(this, &PinAsker::pinAnswered);
    co_return self && accepted;
}

void PinAsker::answerPin(bool accepted) { emit pinAnswered(accepted); }

int PinDialogController::maxLength() const { return PinEntry::kMaxLength; }

bool PinDialogController::submit(const QString& first, const QString& second)
{
    const auto outcome = PinEntry::submit(setMode_, first, second);
    errorText_ = outcome.error(&translate);
    clearField_ = outcome.clearField;
    emit changed();
    return outcome.close;
}

void PinDialogController::reset()
{
    errorText_.clear();
    clearField_ = false;
    emit changed();
}

bool ParentalDialogController::enabled() const { return ParentalLock::isEnabled(); }
bool ParentalDialogController::pinSet() const { return ParentalLock::isPinSet(); }

namespace {
// Lambdas with captures stay out of co_await expressions (GCC 12 destroys such temporaries twice).
QCoro::Task<void> runToggle(ParentalDialogController* self, bool value)
{
    ParentalControl::AskPin ask = [self](bool setMode) { return self->ask(setMode); };
    QCoro::Task<void> toggled = ParentalControl::handleToggle(value, ask);
    co_await toggled;
    emit self->changed();
}

QCoro::Task<void> runChangePin(ParentalDialogController* self)
{
    ParentalControl::AskPin ask = [self](bool setMode) { return self->ask(setMode); };
    QCoro::Task<void> changed = ParentalControl::handleChangePin(ask);
    co_await changed;
    emit self->changed();
}
}  // namespace

void ParentalDialogController::toggle() { runDetached(runToggle(this, !enabled())); }
void ParentalDialogController::changePin() { runDetached(runChangePin(this)); }

bool ContentRating::isAdult(const QString& adultFlag, const QString& name) const { return ParentalLock::isItemAdult(adultFlag, name); }

void registerDialogTypes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    qmlRegisterType<PinDialogController>("Quorvel", 1, 0, "PinDialogController");
    qmlRegisterType<ParentalDialogController>("Quorvel", 1, 0, "ParentalDialogController");
    qmlRegisterType<ContentRating>("Quorvel", 1, 0, "ContentRating");
}

}  // namespace quorvel
