/*
 * Backs the QML dialogs for the PIN, parental control, kids mode and sorting. The rules and stored
 * values live in helpers such as ParentalControl, KidsMode and ListSort; the controllers read them
 * on demand and raise changed() so that bindings read them again. When a toggle or PIN change
 * needs the PIN, the helper calls back into PinAsker::ask(), which raises pinRequested and
 * suspends until QML calls answerPin().
 */
#include "presentation/components/DialogControllers.h"

#include "helpers/KidsMode.h"
#include "helpers/ListSort.h"
#include "helpers/ParentalControl.h"
#include "helpers/ParentalLock.h"
#include "helpers/PinEntry.h"
#include "core/ErrorZone.h"
#include "main/Translations.h"

#include <QPointer>
#include <QQmlEngine>
#include <QCoro/QCoroSignal>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {
QString translate(const QString& key) { return Translations::instance().tr(key); }
}

DialogController::DialogController(QObject* parent) : QObject(parent)
{
    connect(&Translations::instance(), &Translations::languageChanged, this, &DialogController::languageChanged);
}

QString DialogController::language() const { return Translations::instance().language(); }
// The second argument is not used here. A binding that passes `language` depends on that property
// and so is evaluated again when the language changes.
QString DialogController::text(const QString& key, const QString&) const { return translate(key); }

// The wait starts only after pinRequested has been delivered, so QML has to call answerPin()
// later, not from within its handler for that signal.
QCoro::Task<bool> PinAsker::ask(bool setMode)
{
    QPointer<PinAsker> self(this);
    emit pinRequested(setMode);
    const bool accepted = co_await qCoro(this, &PinAsker::pinAnswered);
    // Counts as refused when the controller was destroyed during the wait.
    co_return self && accepted;
}

void PinAsker::answerPin(bool accepted) { emit pinAnswered(accepted); }

int PinDialogController::maxLength() const { return PinEntry::kMaxLength; }

// Stores the error text and the clear-field flag before changed(), so QML reads the new outcome
// when it reacts. lastClearsField() reports the flag of the latest attempt.
bool PinDialogController::submit(const QString& first, const QString& second)
{
    const auto outcome = PinEntry::submit(setMode_, first, second);
    errorText_ = outcome.error(&translate);
    clearField_ = outcome.clearField;
    emit changed();
    return outcome.close;
}

// Clears what the last attempt left behind; setMode_ stays as QML set it.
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
    // Raised whatever the PIN answer was, so a switch that QML already moved goes back to the
    // stored state after a refusal.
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

KidsModeController::KidsModeController(QObject* parent) : PinAsker(parent)
{
    connect(&KidsMode::instance(), &KidsMode::enabledChanged, this, &KidsModeController::changed);
    // The limit and usage texts are translated but announce themselves through changed(), so a new
    // language has to raise it too.
    connect(this, &DialogController::languageChanged, this, &KidsModeController::changed);
}

bool KidsModeController::enabled() const { return KidsMode::instance().isEnabled(); }
int KidsModeController::limitMinutes() const { return KidsMode::dailyLimitMinutes(); }
QString KidsModeController::limitText() const { return KidsMode::formatLimit(limitMinutes(), &translate); }
bool KidsModeController::showUsage() const { return enabled() && limitMinutes() > 0; }

double KidsModeController::usageFraction() const
{
    // Without a positive limit there is no share to show, and the division below would be by zero.
    if (limitMinutes() <= 0)
        return 0;
    // The limit is in minutes and the use in seconds: 900 s of 60 min is 900 / 3600 = 0.25. Use
    // beyond the limit stays at 1.
    return std::clamp(double(KidsMode::usedTodaySeconds()) / (limitMinutes() * 60.0), 0.0, 1.0);
}

QString KidsModeController::usageText() const
{
    // Rounds to the nearest minute, halves upwards: 90 s is 1.5 and shows as 2, while 80 s shows
    // as 1.
    return translate(QStringLiteral("kids_used_today")) + QStringLiteral(": ") +
           QString::number(std::llround(double(KidsMode::usedTodaySeconds()) / 60.0)) + QStringLiteral(" / ") +
           QString::number(limitMinutes()) + QLatin1Char(' ') + translate(QStringLiteral("minutes_short"));
}

QVariantList KidsModeController::limitChoices() const
{
    QVariantList choices;
    for (int minutes : KidsMode::limitChoices())
        choices << QVariantMap{{QStringLiteral("minutes"), minutes},
                               {QStringLiteral("text"), KidsMode::formatLimit(minutes, &translate)},
                               {QStringLiteral("current"), minutes == limitMinutes()}};
    return choices;
}

int KidsModeController::currentChoice() const
{
    const auto& choices = KidsMode::limitChoices();
    const auto it = std::find(choices.begin(), choices.end(), limitMinutes());
    // A stored limit that is not among the choices selects the first one.
    return it == choices.end() ? 0 : int(it - choices.begin());
}

namespace {
QCoro::Task<void> runKidsToggle(KidsModeController* self, bool value)
{
    KidsMode::AskPin ask = [self](bool setMode) { return self->ask(setMode); };
    QCoro::Task<void> toggled = KidsMode::instance().toggle(value, ask);
    co_await toggled;
    emit self->changed();
}
}  // namespace

void KidsModeController::toggle() { runDetached(runKidsToggle(this, !enabled())); }

void KidsModeController::pickLimit(int minutes)
{
    KidsMode::setDailyLimitMinutes(minutes);
    emit changed();
}

int SortMenuController::current() const { return int(ListSort::get(kind_)); }

QVariantList SortMenuController::tiles() const
{
    // Material icon names, in the order of SortMode.
    static const char* icons[] = {"sort", "sort_by_alpha", "swap_vert", "favorite", "star"};
    QVariantList tiles;
    for (SortMode mode : sortModesFor(kind_)) {
        // The mode's number indexes both sortModes() and icons, so both tables have to follow the
        // enum's order. A mode added to the enum needs its own entry in each.
        const auto& info = sortModes()[size_t(mode)];
        tiles << QVariantMap{{QStringLiteral("mode"), int(mode)},
                             {QStringLiteral("text"), translate(QString::fromLatin1(info.menuKey))},
                             {QStringLiteral("icon"), QString::fromLatin1(icons[int(mode)])},
                             {QStringLiteral("current"), int(mode) == current()}};
    }
    return tiles;
}

// Takes the icon of the tile marked as current. If the stored mode is not offered for this kind,
// no tile is marked and the plain sort icon is used.
QString SortMenuController::currentIcon() const
{
    for (const QVariant& tile : tiles())
        if (tile.toMap().value(QStringLiteral("current")).toBool())
            return tile.toMap().value(QStringLiteral("icon")).toString();
    return QStringLiteral("sort");
}

void SortMenuController::choose(int mode)
{
    // Stored before the signals, so that current(), and a list that sorts again on modeChosen,
    // already find the new mode.
    ListSort::set(kind_, SortMode(mode));
    emit changed();
    emit modeChosen(mode);
}

// Gives the position among the offered tiles, not the mode's number: with modes 0, 3 and 4 offered
// and 3 current, the result is 1.
int SortMenuController::initialFocusIndex() const
{
    const auto modes = sortModesFor(kind_);
    for (size_t i = 0; i < modes.size(); ++i)
        if (int(modes[i]) == current())
            return int(i);
    return 0;
}

bool ContentRating::isAdult(const QString& adultFlag, const QString& name) const { return ParentalLock::isItemAdult(adultFlag, name); }

}  // namespace quorvel
