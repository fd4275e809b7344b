/*
 * Prepares saved profiles and account details for QML and carries out adding, switching and
 * removing. The list controller copies the stored users into profiles_ on load(), and QML hands
 * back positions in that list; switching and removing then run as detached coroutines holding
 * their own copy of the chosen profile. The dialog flag selects the path: there the current
 * profile is protected, and a switch also reloads the personal lists and categories. The account
 * controller keeps one profile, followed from the authentication state until setProfile() pins
 * another, and builds its rows anew on each read.
 */
#include "presentation/user/ProfileControllers.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/Formatters.h"
#include "helpers/Timers.h"
#include "logic/blocs/AuthBloc.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/controllers/ProfileSwitch.h"
#include "logic/cubits/DownloadCubit.h"
#include "logic/cubits/LibraryCubits.h"
#include "core/ErrorZone.h"
#include "main/MyApp.h"
#include "main/PlatformState.h"
#include "main/Translations.h"
#include "presentation/auth/SignInControllers.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Theme.h"
#include "presentation/shell/Toaster.h"
#include "repository/locale/LocaleApi.h"
#include "repository/own/OwnProviders.h"
#include "repository/playlist/PlaylistCatalogue.h"

#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QDateTime>
#include <QLocale>
#include <QPointer>
#include <QQmlEngine>

namespace quorvel {

namespace {

QString text(const std::optional<std::string>& value) { return value ? QString::fromStdString(*value) : QString(); }

// Takes the first non-empty name: the display name, then the panel's user name, then the caller's
// fallback. An empty display name counts as missing.
QString shownName(const UserModel& profile, const QString& unknownName)
{
    if (profile.displayUsername && !profile.displayUsername->empty())
        return text(profile.displayUsername);
    if (profile.userInfo && !profile.userInfo->username().empty())
        return QString::fromStdString(profile.userInfo->username());
    return unknownName;
}

// First letters of at most two words: "anna maria berg" gives "AM". A name that is empty or only
// spaces gives "?", so the avatar is not blank.
QString initialsOf(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString initials;
    for (const QString& word : words.mid(0, 2))
        initials += word.left(1).toUpper();
    return initials.isEmpty() ? QStringLiteral("?") : initials;
}

// A stable, saturated colour per name.
QString avatarColor(const QString& name)
{
    // The digest only spreads names over the colour circle. Its first byte becomes the hue: 128
    // gives 128 * 360 / 256 = 180, and 255 gives 358, still within Qt's 0..359. Without the quint8
    // cast a signed char could yield a negative hue.
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    return QColor::fromHsv(quint8(hash[0]) * 360 / 256, 150, 190).name();
}

QString translated(const char* key) { return Translations::instance().tr(QString::fromLatin1(key)); }

// The label is translated while the row is built, so a row keeps its old language until it is
// built again; AccountController signals a change for that reason.
QVariantMap row(const QString& key, const QString& value, bool good = false, bool alert = false)
{
    return {{QStringLiteral("key"), key}, {QStringLiteral("label"), Translations::instance().tr(key)},
            {QStringLiteral("value"), value}, {QStringLiteral("good"), good}, {QStringLiteral("alert"), alert}};
}

// The whole text, apart from outer spaces, must be a number: " 1700000000 " is accepted,
// "2025-01-01" gives nullopt. Callers thus treat missing and unreadable values alike.
std::optional<qint64> integer(const std::optional<std::string>& value)
{
    if (!value)
        return std::nullopt;
    bool ok = false;
    const qint64 n = QString::fromStdString(*value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

const QString kDash = QStringLiteral("—");

// Text fields of the panel's answer read as "null" when the panel left them out.
bool present(const std::string& value) { return !value.empty() && value != "null"; }

// "Panel · host" or "Playlist · host": the kind of sign-in a profile is, and where (two profiles
// of one user name on one host, a panel and a playlist, are told apart by it).
QString providerDetail(const QString& providerId, const QString& host)
{
    const QString kind = translated(own::isPlaylistProviderId(providerId) ? "profile_kind_playlist" : "profile_kind_panel");
    return host.isEmpty() ? kind : kind + QStringLiteral(" · ") + host;
}

}  // namespace

QVariantMap profileEntry(const UserModel& profile, const QString& unknownName)
{
    const QString name = shownName(profile, unknownName);
    QString server = text(profile.displayServerId);
    if (server.isEmpty())
        server = text(profile.serverId);
    // The provider the program made of an address or a playlist is shown by its host, not its id.
    const QString providerId = text(profile.serverId);
    const QString host = own::isOwnProviderId(providerId) ? text(profile.displayServerId) : server;
    return {{QStringLiteral("name"), name}, {QStringLiteral("server"), server},
            {QStringLiteral("detail"), providerDetail(providerId, host)},
            {QStringLiteral("initials"), initialsOf(name)}, {QStringLiteral("color"), avatarColor(name)}};
}

// ---- profiles ----

ProfilesController::ProfilesController(QObject* parent) : QObject(parent) {}

QVariantList ProfilesController::profiles() const
{
    QVariantList list;
    for (size_t i = 0; i < profiles_.size(); ++i) {
        QVariantMap entry = profileEntry(profiles_[i], QStringLiteral("Unknown"));
        entry.insert(QStringLiteral("index"), int(i));
        // In the chooser no entry is marked active, because there the current profile may be
        // chosen too.
        entry.insert(QStringLiteral("active"), dialog_ && isActive(profiles_[i]));
        list.append(entry);
    }
    return list;
}

bool ProfilesController::isActive(const UserModel& profile) const
{
    // A profile is its user and its provider (a server number, or the panel address or playlist
    // the program made a provider of): the same user name elsewhere is another profile.
    // (A current profile stored without its provider, by an older version, goes by its name.)
    const auto current = LocaleApi::getUser();
    if (!current || !current->username() || profile.username() != current->username())
        return false;
    // The optionals are compared whole: a listed profile without a provider does not match a
    // current one that has a provider.
    return !current->serverId || profile.serverId == current->serverId;
}

void ProfilesController::load()
{
    // Replaces the whole list, so positions QML received earlier may now mean other profiles; the
    // signal makes it read the new ones.
    profiles_ = LocaleApi::getAllUsers();
    loaded_ = true;
    emit changed();
}

int ProfilesController::columnsFor(double width)
{
    if (width >= 1024 || PlatformState::isTV())
        return 5;
    if (width >= 600)
        return 3;
    return 2;
}

void ProfilesController::addUser()
{
    if (dialog_) {
        // The dialog signs out first; the splash then leads on.
        MyApp::instance().authBloc().authLogOut();
        Navigator::instance().replaceAll(QStringLiteral("/"));
        emit switched();
        return;
    }
    Navigator::instance().push(SignInWays::firstRoute());
}

void ProfilesController::switchTo(int index)
{
    // The negative test must precede the size_t cast, which would turn -1 into a huge number. A
    // running switch blocks a second one.
    if (switching_ || index < 0 || size_t(index) >= profiles_.size())
        return;
    if (dialog_ && isActive(profiles_[size_t(index)]))
        return;
    // Copied because load() may replace profiles_ while the coroutine is suspended, which would
    // leave a reference dangling.
    quorvel::UserModel profile = profiles_[size_t(index)];
    runDetached(runSwitch(std::move(profile)));
}

QCoro::Task<void> ProfilesController::runSwitch(UserModel profile)
{
    // The screen can be destroyed during a co_await, so members are touched again only after this
    // pointer has been checked.
    QPointer<ProfilesController> self(this);
    // Set before the first co_await, so a second tap already meets the guard in switchTo().
    switching_ = true;
    emit changed();
    auto& app = MyApp::instance();
    if (!dialog_) {
        try {
            // The profile is switched before the user is read again. authGetUser() is not awaited;
            // the welcome screen opens after a fixed 800 ms pause. An exception skips the
            // remaining steps, shows the snackbar and still reaches the code below that clears
            // switching_.
            co_await switchToProfile(profile, SwitchFrom::Chooser);
            app.authBloc().authGetUser();
            co_await delay(800);
            Navigator::instance().replaceAll(QStringLiteral("/welcome"));
        } catch (const std::exception& e) {
            debugLine(lcUi(), QStringLiteral("Error switching server: ") + QString::fromUtf8(e.what()));
            Toaster::instance().showSnackbar(QStringLiteral("error"), QStringLiteral("something_went_wrong"));
        }
    } else {
        // The favourites, watching list and downloads are awaited one after another, once the new
        // profile is in force, so these calls have finished before the welcome screen opens. The
        // category requests are merely started.
        co_await switchToProfile(profile, SwitchFrom::Dialog);
        co_await app.favoritesCubit().initialData();
        co_await app.watchingCubit().initialData();
        co_await app.downloadCubit().loadDownloads();
        app.liveCatyBloc().getCategories();
        app.movieCatyBloc().getCategories();
        app.seriesCatyBloc().getCategories();
        Navigator::instance().replaceAll(QStringLiteral("/welcome"));
    }
    // Replacing the stack may have destroyed the controller; then there is no state left to reset
    // and nobody to signal.
    if (!self)
        co_return;
    switching_ = false;
    emit changed();
    emit switched();
}

void ProfilesController::remove(int index)
{
    if (index < 0 || size_t(index) >= profiles_.size())
        return;
    // The current profile is protected only in the dialog; the chooser may remove it.
    if (dialog_ && isActive(profiles_[size_t(index)]))
        return;
    quorvel::UserModel profile = profiles_[size_t(index)];
    runDetached(runRemove(std::move(profile)));
}

QCoro::Task<void> ProfilesController::runRemove(UserModel profile)
{
    QPointer<ProfilesController> self(this);
    // A missing name or provider becomes an empty string, so both optionals hold a value and
    // *serverId can be dereferenced below.
    const std::optional<std::string> username = profile.username().value_or(std::string());
    const std::optional<std::string> serverId = profile.serverId.value_or(std::string());
    const bool removed = co_await LocaleApi::removeUserFromList(username, serverId);
    // When nothing was removed, the provider, its cache and the shown list stay as they are.
    if (!removed)
        co_return;
    // A provider the program made itself (an address or a playlist) goes with its last profile.
    const QString providerId = QString::fromStdString(*serverId);
    // Read before the provider is forgotten, since its playlist address is still needed afterwards
    // to clear the cache.
    const std::optional<OwnProvider> provider = own::find(providerId);
    // Comes after the removal from the list, so the profile just removed no longer counts as a
    // user of the provider. The cache is cleared only if this yields true, because another profile
    // may still share the playlist.
    QFuture<bool> forgotten = own::forgetIfUnused(providerId);
    // ...and with it what the cache keeps of its playlist.
    if (co_await forgotten && provider && own::isPlaylistProviderId(providerId))
        PlaylistCatalogue::instance().forgetCached(providerId, provider->playlistAddress);
    if (!self)
        co_return;
    Toaster::instance().showSnackbar(QStringLiteral("success"), QStringLiteral("user_removed"));
    // Reloading renumbers the entries: after position 1 of three is removed, the former position 2
    // becomes 1.
    load();
}

// ---- account ----

AccountController::AccountController(QObject* parent) : QObject(parent)
{
    auto& auth = MyApp::instance().authBloc();
    // Only a successful state replaces the profile; during any other state the last one stays on
    // display. The change is signalled in either case.
    auto follow = [this, &auth] {
        if (followAuth_ && auth.state().status == AuthStatus::Success)
            profile_ = auth.state().user;
        emit changed();
    };
    // Passing this as the context object ends the connection with the controller, so the lambda
    // cannot run on a destroyed one.
    connect(&auth, &AuthBloc::stateChanged, this, follow);
    // The rows contain translated texts, so a language change must make the bindings read them
    // again although the profile is the same.
    connect(&Translations::instance(), &Translations::languageChanged, this, &AccountController::changed);
    // The signal reports later changes only, so the state already reached is read here; without a
    // signed-in state the stored user fills in.
    if (auth.state().status == AuthStatus::Success)
        profile_ = auth.state().user;
    else
        profile_ = LocaleApi::getUser();
}

void AccountController::setProfile(std::optional<UserModel> profile)
{
    // From here on sign-in changes no longer replace the profile. This also holds for nullopt,
    // which leaves the card with its fallback texts.
    followAuth_ = false;
    profile_ = std::move(profile);
    emit changed();
}

QString AccountController::name() const
{
    if (!profile_)
        return QStringLiteral("User");
    return shownName(*profile_, QStringLiteral("User"));
}

QString AccountController::initials() const { return initialsOf(name()); }

QString AccountController::username() const
{
    // No profile, no name, an empty name and the text "null" all end as the dash.
    const auto name = profile_ ? profile_->username() : std::nullopt;
    return name && present(*name) ? QString::fromStdString(*name) : kDash;
}

QString AccountController::serverLabel() const { return profile_ ? text(profile_->displayServerId) : QString(); }

QString AccountController::statusText(const std::string& status)
{
    // The statuses panels send, in the user's language; any other as the panel wrote it.
    const QString value = QString::fromStdString(status);
    // Case is ignored: "ACTIVE" and "active" are both translated, while "Banned" is returned
    // unchanged.
    if (value.compare(QLatin1String("Active"), Qt::CaseInsensitive) == 0)
        return translated("active");
    if (value.compare(QLatin1String("Expired"), Qt::CaseInsensitive) == 0)
        return translated("expired");
    return value;
}

QVariantList AccountController::cardRows() const
{
    QVariantList rows;
    // Points into profile_, so it is valid only as long as that profile is not replaced; it is
    // null when the panel's account details are absent.
    const UserInfo* info = profile_ && profile_->userInfo ? &*profile_->userInfo : nullptr;
    // A server number is shown as one; a panel address or a playlist the user signed in with is
    // shown by its kind and host (it has no number).
    const QString providerId = profile_ ? text(profile_->serverId) : QString();
    if (own::isOwnProviderId(providerId))
        rows.append(row(QStringLiteral("profile_source"), providerDetail(providerId, serverLabel())));
    else if (!serverLabel().isEmpty())
        rows.append(row(QStringLiteral("server_number"), serverLabel()));
    // Stays empty for a missing, empty or "null" date, which selects the "no expiry" text below.
    std::optional<QString> exp;
    if (info && info->expDate() && present(*info->expDate()))
        exp = QString::fromStdString(*info->expDate());
    // No end date given (a playlist, an account without one) is said so; one given but not a
    // date stays "error date".
    rows.append(row(QStringLiteral("expiration_date"), exp ? expirationDate(exp) : translated("no_expiry")));
    // Without account details the card assumes one connection and an active status, whereas
    // infoRows() shows a dash for both.
    rows.append(row(QStringLiteral("max_connections"),
                    info && present(info->maxConnections()) ? QString::fromStdString(info->maxConnections()) : QStringLiteral("1")));
    const QString status = info && present(info->status()) ? statusText(info->status()) : translated("active");
    rows.append(row(QStringLiteral("status"), status));
    return rows;
}

// A missing value gives the dash and text that is no number is returned as it came. Seconds since
// 1970 become a local date with English month names in every language: "1700000000" is "14 Nov
// 2023" in UTC, but "15 Nov 2023" two hours further east.
QString AccountController::formatAccountDate(const std::optional<std::string>& value)
{
    if (!value || value->empty() || *value == "null")
        return kDash;
    const auto seconds = integer(value);
    if (!seconds)
        return QString::fromStdString(*value);
    return QLocale(QLocale::English).toString(QDateTime::fromSecsSinceEpoch(*seconds).toLocalTime(), QStringLiteral("dd MMM yyyy"));
}

QString AccountController::daysRemaining(const std::optional<std::string>& expDate)
{
    const auto seconds = integer(expDate);
    if (!seconds)
        return {};
    const qint64 nowSeconds = Clock::instance().nowMs() / 1000;
    // 90000 seconds left give 1 day and 3600 give 0. An expiry one hour past also gives 0; from a
    // full day past the result is -1 and the text becomes "expired".
    const qint64 days = (*seconds - nowSeconds) / 86400;  // truncated toward zero
    if (days < 0)
        return translated("expired");
    return QString::number(days) + QLatin1Char(' ') + translated("days_left");
}

QVariantList AccountController::infoRows() const
{
    QVariantList rows;
    const UserInfo* info = profile_ && profile_->userInfo ? &*profile_->userInfo : nullptr;
    // Takes a pointer so that absent account details (null) and an absent text share one path to
    // the dash.
    auto orDash = [](const std::string* value) {
        return value && present(*value) ? QString::fromStdString(*value) : kDash;
    };
    const QString status = info && present(info->status()) ? QString::fromStdString(info->status()) : QString();
    // The status is non-empty only if info is set, so the emptiness test also guards the
    // dereference of info.
    rows.append(row(QStringLiteral("status"), status.isEmpty() ? kDash : statusText(info->status()).toUpper(), status == QLatin1String("Active")));

    const std::optional<std::string> exp = info ? info->expDate() : std::nullopt;
    const auto expSeconds = integer(exp);
    // Compared in seconds rather than days, so the alert begins right after the expiry moment. A
    // missing or unreadable date never raises it.
    const bool expired = expSeconds && *expSeconds < Clock::instance().nowMs() / 1000;
    rows.append(row(QStringLiteral("expiry_date"), formatAccountDate(exp), false, expired));
    rows.append(row(QStringLiteral("days_remaining"), daysRemaining(exp), false, expired));
    // Only the exact text "1" means a trial; anything else, including missing details, reads as
    // "no".
    rows.append(row(QStringLiteral("is_trial"), info && info->isTrial() == "1" ? translated("yes") : translated("no")));
    rows.append(row(QStringLiteral("active_connections"), orDash(info ? &info->activeCons() : nullptr)));
    rows.append(row(QStringLiteral("max_connections"), orDash(info ? &info->maxConnections() : nullptr)));
    // Wrapped in an optional so that missing account details reach formatAccountDate() as nullopt
    // and come out as the dash.
    rows.append(row(QStringLiteral("created_at"),
                    formatAccountDate(info ? std::optional<std::string>(info->createdAt()) : std::nullopt)));
    // The time zone belongs to the server details, which can be absent independently of the
    // account details, hence a null check of its own.
    const std::string* zone = profile_ && profile_->serverInfo ? &profile_->serverInfo->timezone() : nullptr;
    rows.append(row(QStringLiteral("server_timezone"), orDash(zone)));
    return rows;
}

}  // namespace quorvel
