/*
 * Lists one kind's categories with their lock state and turns a row's lock on or off. rebuild()
 * makes all rows anew from the catalogue state and the stored lock list, and runs after a change
 * of either made here, a change of kind or a catalogue event. Locking takes effect at once;
 * unlocking may first pass through a PIN question in a coroutine.
 */
#include "presentation/settings/LockedCategoriesController.h"

#include "core/ErrorZone.h"
#include "helpers/ParentalLock.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "main/MyApp.h"
#include "repository/models/json/JsonText.h"

#include <QPointer>

namespace quorvel {

namespace {

// While the catalogue is not loaded, rows stays empty and only the status is set. A row is locked
// by its name or by the list, and byName tells toggle() which of the two it is.
template <class Bloc>
void fill(const Bloc& bloc, const QString& kind, const QStringList& locked, QVariantList& rows, QString& status)
{
    const auto& state = bloc.state();
    if (state.status != CatalogueStatus::Success) {
        status = QStringLiteral("loading");
        return;
    }
    status = QStringLiteral("ready");
    for (const auto& category : state.categories) {
        const QString id = json::toQString(category.categoryId());
        const QString name = json::toQString(category.categoryName());
        const bool byName = ParentalLock::looksAdult(name);
        rows.append(QVariantMap{{QStringLiteral("id"), id},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("locked"), byName || ParentalLock::isCategoryListed(locked, kind, id)},
                                {QStringLiteral("byName"), byName}});
    }
}

// Kind and id are copies taken when the row was tapped, so switching the kind while the PIN is
// asked cannot unlock another category.
QCoro::Task<void> unlockAfterPin(QPointer<LockedCategoriesController> self, QString kind, QString id)
{
    // self needs no check yet: a QCoro task runs at once up to its first wait, still inside
    // toggle(). After the wait the controller may be gone.
    QCoro::Task<bool> asked = self->ask(false);
    const bool accepted = co_await asked;
    if (!self || !accepted)
        co_return;
    ParentalLock::unlockCategory(kind, id);
    self->refresh();
}

}  // namespace

LockedCategoriesController::LockedCategoriesController(QObject* parent) : PinAsker(parent)
{
    auto& app = MyApp::instance();
    // All three catalogues are watched whatever the kind shown, so setKind() has no connections to
    // change.
    connect(&app.movieCatyBloc(), &CatalogueBlocBase::stateChanged, this, &LockedCategoriesController::rebuild);
    connect(&app.seriesCatyBloc(), &CatalogueBlocBase::stateChanged, this, &LockedCategoriesController::rebuild);
    connect(&app.liveCatyBloc(), &CatalogueBlocBase::stateChanged, this, &LockedCategoriesController::rebuild);
    rebuild();
}

void LockedCategoriesController::setKind(const QString& kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    rebuild();
}

bool LockedCategoriesController::lockActive() const { return ParentalLock::isEnabled() && ParentalLock::isPinSet(); }

void LockedCategoriesController::rebuild()
{
    QVariantList rows;
    QString status;
    const QStringList locked = ParentalLock::lockedIds();
    auto& app = MyApp::instance();
    const QString kind = lockKind();
    if (kind == QLatin1String("live"))
        fill(app.liveCatyBloc(), kind, locked, rows, status);
    else if (kind == QLatin1String("series"))
        fill(app.seriesCatyBloc(), kind, locked, rows, status);
    else
        fill(app.movieCatyBloc(), kind, locked, rows, status);
    // Status and rows are both replaced before the single changed(), so a binding does not see new
    // rows with an old status.
    status_ = status;
    rows_ = std::move(rows);
    emit changed();
}

void LockedCategoriesController::toggle(int index)
{
    // The index comes from the view and may be older than the latest rebuild, so it is checked
    // against the present rows.
    if (index < 0 || index >= rows_.size())
        return;
    const QVariantMap row = rows_.at(index).toMap();
    if (row.value(QStringLiteral("byName")).toBool())
        return;  // its name locks it; there is nothing on the list to take off
    const QString id = row.value(QStringLiteral("id")).toString();
    if (!row.value(QStringLiteral("locked")).toBool()) {
        ParentalLock::lockCategory(lockKind(), id);
        rebuild();
        return;
    }
    // With the lock off, without a PIN or already unlocked for the session, the category is taken
    // off directly. Otherwise the row stays locked until the PIN is accepted.
    if (lockActive() && !ParentalLock::isSessionUnlocked()) {
        QPointer<LockedCategoriesController> self(this);
        const QString kind = lockKind();
        runDetached(unlockAfterPin(self, kind, id));
        return;
    }
    ParentalLock::unlockCategory(lockKind(), id);
    rebuild();
}

// The tab's "movies" becomes "movie" here, as does any unknown kind. Locking, unlocking and
// looking up must all use this form, or an entry would not be found again.
QString LockedCategoriesController::lockKind() const
{
    if (kind_ == QLatin1String("live") || kind_ == QLatin1String("series"))
        return kind_;
    return QStringLiteral("movie");
}

}  // namespace quorvel
