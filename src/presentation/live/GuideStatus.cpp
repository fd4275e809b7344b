/*
 * Presents the guide service's state as texts and flags for the screens, and stores the user's
 * choice of guide addresses. Import state, byte count and error are read from the service on each
 * call, while the import time and the addresses are kept as members that reread() renews when the
 * service reports a change outside an import. A new address choice is stored first, then read back
 * and announced, and only then is the service restarted to use it.
 */
#include "presentation/live/GuideStatus.h"

#include "logic/guide/GuideAddress.h"
#include "logic/guide/GuideService.h"
#include "main/Translations.h"
#include "repository/locale/LocaleApi.h"

#include <QDateTime>
#include <QLocale>

namespace quorvel {

GuideStatus::GuideStatus(QObject* parent) : QObject(parent)
{
    connect(&GuideService::instance(), &GuideService::changed, this, &GuideStatus::reread);
    reread();
}

void GuideStatus::reread()
{
    // The store and the sealed addresses are read when the service's state changes, not on every
    // read of a binding nor at each megabyte an import reports.
    if (!GuideService::instance().importing()) {
        importedAt_ = GuideService::instance().importedAt();
        readAddresses();
    }
    // Emitted during an import as well, because the progress text is read live from the service
    // and has to follow it.
    emit changed();
}

void GuideStatus::readAddresses()
{
    // Reset first, so that with no user signed in the previous user's mode and addresses are not
    // left showing.
    mode_ = QStringLiteral("provider");
    shownAddresses_.clear();
    const auto user = LocaleApi::getUser();
    if (!user)
        return;
    const guide::UserGuideAddresses choice = guide::userGuideAddresses(*user);
    mode_ = choice.mode == guide::AddressMode::Added      ? QStringLiteral("added")
            : choice.mode == guide::AddressMode::Replaced ? QStringLiteral("replaced")
                                                          : QStringLiteral("provider");
    QStringList shown;
    // Only the form meant for display is kept in this object, not the full address.
    for (const QString& address : choice.addresses)
        shown << guide::shownGuideAddress(address);
    shownAddresses_ = shown.join(QStringLiteral(", "));
}

bool GuideStatus::importing() const { return GuideService::instance().importing(); }

QString GuideStatus::progressText() const
{
    const qint64 bytes = GuideService::instance().receivedBytes();
    // Below one megabyte the text is empty and summary() leaves the figure out; 1,572,864 bytes
    // reads as 1.5 MB, with the decimal sign of the app's language.
    if (bytes < 1024 * 1024)
        return {};
    const QLocale locale(Translations::instance().language());
    return locale.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// An error counts only while no import is running, so a retry shows as progress and not as a
// failure.
bool GuideStatus::failed() const { return !importing() && !GuideService::instance().error().isEmpty(); }
QString GuideStatus::error() const { return GuideService::instance().error(); }

QString GuideStatus::updatedText() const
{
    if (importedAt_ <= 0)
        return {};
    const QDateTime at = QDateTime::fromSecsSinceEpoch(importedAt_);
    const QLocale locale(Translations::instance().language());
    // An import from the current day shows just the time, an earlier one the date and time.
    if (at.date() == QDate::currentDate())
        return locale.toString(at.time(), QLocale::ShortFormat);
    return locale.toString(at, QLocale::ShortFormat);
}

// The order decides what wins: a running import hides an error, and an error hides the time of the
// last update. The result is empty when none of the three applies.
QString GuideStatus::summary() const
{
    const Translations& t = Translations::instance();
    if (importing()) {
        const QString progress = progressText();
        return progress.isEmpty() ? t.tr(QStringLiteral("guide_updating")) : t.tr(QStringLiteral("guide_updating")) + QStringLiteral(" · ") + progress;
    }
    if (failed())
        return t.tr(QStringLiteral("guide_failed")) + QStringLiteral(" (") + error() + QLatin1Char(')');
    const QString updated = updatedText();
    return updated.isEmpty() ? QString() : t.tr(QStringLiteral("guide_updated")) + QStringLiteral(" ") + updated;
}

QString GuideStatus::shortSummary() const
{
    return failed() ? Translations::instance().tr(QStringLiteral("guide_not_updated")) : summary();
}

QString GuideStatus::mode() const { return mode_; }
QString GuideStatus::shownAddresses() const { return shownAddresses_; }

void GuideStatus::refresh() { GuideService::instance().restart(); }

QString GuideStatus::setAddresses(const QString& typed, const QString& mode)
{
    const auto user = LocaleApi::getUser();
    // The refusals here and below return before anything is stored, so the earlier choice stays in
    // force. The whole text goes back when there is no user or the parser names no offending
    // piece.
    if (!user)
        return typed;
    QString bad;
    const auto addresses = guide::parseGuideAddresses(typed, &bad);
    if (!addresses)
        return bad.isEmpty() ? typed : bad;
    // Any mode other than "replaced" is stored as added.
    guide::setUserGuideAddresses(*user, {mode == QLatin1String("replaced") ? guide::AddressMode::Replaced : guide::AddressMode::Added, *addresses});
    // Read here and not left to reread(), which skips the addresses while an import is running.
    readAddresses();
    emit changed();
    GuideService::instance().restart();
    return {};
}

void GuideStatus::useProviderGuide()
{
    const auto user = LocaleApi::getUser();
    if (!user)
        return;
    // A default-made choice takes the place of the user's mode and addresses. The steps after it
    // match setAddresses(): read back, announce, restart.
    guide::setUserGuideAddresses(*user, {});
    readAddresses();
    emit changed();
    GuideService::instance().restart();
}

}  // namespace quorvel
