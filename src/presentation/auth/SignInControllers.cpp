/*
 * Drives the sign-in screens: picks the first route, looks a server up by its number and hands
 * credentials to the shared AuthBloc. AuthBloc reports through stateChanged, so the splash and
 * register controllers raise a flag before they call it and act on an outcome only while that flag
 * is set. The controllers' coroutines run detached and hold a QPointer to their controller, which
 * may be destroyed during a wait. The chosen server lives in ServerSession, shared by these
 * screens, and is cleared when the user goes back or switches to another way of signing in.
 */
#include "presentation/auth/SignInControllers.h"

#include "presentation/auth/HostChoices.h"

#include "helpers/DebugLog.h"
#include "helpers/RateApp.h"
#include "helpers/Timers.h"
#include "logic/blocs/AuthBloc.h"
#include "logic/controllers/ServerChoice.h"
#include "core/ErrorZone.h"
#include "main/MyApp.h"
#include "main/PlatformState.h"
#include "main/Translations.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Theme.h"
#include "presentation/shell/Toaster.h"
#include "repository/api/BaseApi.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"

#include <QQmlEngine>

namespace quorvel {

namespace {

AuthBloc& auth() { return MyApp::instance().authBloc(); }

void showServerNumberError() { Toaster::instance().showSnackbar(QStringLiteral("error_title"), QStringLiteral("server_number_error")); }

}  // namespace

QCoro::Task<bool> chooseServer(QString number)
{
    auto record = co_await BaseApi::getServerDetails(number, true);
    if (!record) {
        // A failed lookup also drops the server that was current before.
        ServerSession::instance().clear();
        co_return false;
    }
    quorvel::ServerModel recordArgument = *record;
    co_await makeServerCurrent(std::move(recordArgument), number);
    co_return true;
}

// ---- splash ----

SplashController::SplashController(QObject* parent) : QObject(parent)
{
    connect(&auth(), &AuthBloc::stateChanged, this, &SplashController::onAuthState);
}

void SplashController::start(double width)
{
    debugLine(lcUi(), QStringLiteral("width: ") + QString::number(width));
    runDetached(run());
}

// Saved users lead to the user list after a short pause. Otherwise AuthBloc is asked for the user
// and onAuthState() picks the route from its answer.
QCoro::Task<void> SplashController::run()
{
    QPointer<SplashController> self(this);
    if (!LocaleApi::getAllUsers().empty()) {
        co_await delay(1000);
        QString route = QStringLiteral("/users-list");
        if (self)
            co_await self->navigate(std::move(route));
        co_return;
    }
    // Set before the call, so that a state change raised during authGetUser() is not ignored.
    waitingForUser_ = true;
    auth().authGetUser();
}

// Statuses other than Success and Failed leave the flag set, so the splash goes on waiting.
// Clearing it on an outcome keeps later sign-in state changes from navigating again.
void SplashController::onAuthState()
{
    if (!waitingForUser_)
        return;
    const auto& state = auth().state();
    if (state.status == AuthStatus::Success) {
        waitingForUser_ = false;
        runDetached(RateApp::maybePrompt());
        QString routeArgument = QStringLiteral("/welcome");
        runDetached(navigate(std::move(routeArgument)));
    } else if (state.status == AuthStatus::Failed) {
        waitingForUser_ = false;
        QString route = SignInWays::firstRoute();
        // Saved users take precedence over the first sign-in route.
        if (!LocaleApi::getAllUsers().empty())
            route = QStringLiteral("/users-list");
        runDetached(navigate(route));
    }
}

// Restores the stored server before leaving the splash. A failed lookup leaves the session as it
// is and the route is still opened.
QCoro::Task<void> SplashController::navigate(QString route)
{
    // The flag is not reset, so the first route asked for wins and later calls on this controller
    // end here.
    if (navigating_)
        co_return;
    navigating_ = true;
    QPointer<SplashController> self(this);
    const auto number = LocaleApi::getServerID();
    if (!number) {
        // Without a stored number there is no lookup to wait for, so a fixed pause takes its
        // place. With saved users it adds to the pause in run(): 1000 + 2000 = 3000 ms.
        co_await delay(2000);
    } else {
        QString serverNumber = *number;
        auto record = co_await BaseApi::getServerDetails(std::move(serverNumber), true);
        if (record) {
            ServerSession::instance().setServer(*record);
            ServerSession::instance().setServerNumber(*number);
        }
    }
    // The splash may have been replaced meanwhile (a restart): then it no longer decides.
    if (self && Navigator::instance().currentRoute() == QLatin1String("/"))
        Navigator::instance().replace(route);
}

// ---- intro ----

IntroController::IntroController(QObject* parent) : QObject(parent) {}

void IntroController::opened()
{
    ServerSession::instance().clear();
}

void IntroController::submit(const QString& serverNumber)
{
    const QString number = serverNumber.trimmed();
    if (number.isEmpty()) {
        showServerNumberError();
        return;
    }
    // One lookup at a time: a second press while one is running is dropped.
    if (busy_)
        return;
    runDetached(lookUp(number));
}

QCoro::Task<void> IntroController::lookUp(QString number)
{
    QPointer<IntroController> self(this);
    busy_ = true;
    emit changed();
    const bool found = co_await chooseServer(number);
    // The members may be touched after the wait only if the controller still exists.
    if (!self)
        co_return;
    // Reset before the result is looked at, so the form is usable again after a failed lookup too.
    busy_ = false;
    emit changed();
    if (!found) {
        showServerNumberError();
        co_return;
    }
    Navigator::instance().push(QStringLiteral("/register"));
}

// ---- register ----

RegisterController::RegisterController(QObject* parent) : QObject(parent)
{
    connect(&auth(), &AuthBloc::stateChanged, this, &RegisterController::onAuthState);
    // Provider name and host choices are read from the session, so a new record has to make QML
    // read them again.
    connect(&ServerSession::instance(), &ServerSession::changed, this, &RegisterController::changed);
}

QString RegisterController::providerName() const
{
    const auto& server = ServerSession::instance().server();
    return server && server->name ? QString::fromStdString(*server->name) : QString();
}

QStringList RegisterController::hostKeys() const { return offeredHostKeys(); }
bool RegisterController::hostPickerVisible() const { return hostPickerOffered(); }
QVariantList RegisterController::hostChoices() const { return hostChoiceList(); }
QString RegisterController::chosenHostLabel() const { return hostChoiceLabel(chosenHost_); }

// fetching_ covers the server lookup of the TV screen, which runs before AuthBloc is asked for
// anything.
bool RegisterController::loading() const { return fetching_ || auth().state().status == AuthStatus::Loading; }

void RegisterController::chooseHost(const QString& key)
{
    // An unknown key is ignored and the earlier choice stays.
    if (!isOfferedHost(key))
        return;
    chosenHost_ = key;
    emit changed();
}

namespace {

// True when no field is empty; otherwise the user is asked to fill them all. Names and passwords
// are taken as typed (a password may begin or end with a space).
bool allFilled(std::initializer_list<QString> fields)
{
    // Stops at the first empty field, so several empty fields still give a single message.
    for (const QString& field : fields)
        if (field.isEmpty()) {
            Toaster::instance().showWarningToast(QStringLiteral("missing_fields"), QStringLiteral("please_fill_all_fields"));
            return false;
        }
    return true;
}

}  // namespace

void RegisterController::submit(const QString& username, const QString& password)
{
    // The loading test comes first, so a press during a running sign-in is dropped without a
    // message.
    if (loading() || !allFilled({username, password}))
        return;
    awaitingResult_ = true;
    auth().authRegister(username, password, ServerSession::instance().serverNumber(), chosenHost_);
}

void RegisterController::submitTv(const QString& serverNumber, const QString& username, const QString& password)
{
    // Only the server number is trimmed: " 123 " is looked up as "123", while a number of spaces
    // alone counts as empty.
    if (loading() || !allFilled({serverNumber.trimmed(), username, password}))
        return;
    QString serverNumberArgument = serverNumber.trimmed();
    runDetached(registerOnTv(std::move(serverNumberArgument), username, password));
}

// Looks the server up first and registers only when it was found. fetching_ ends before AuthBloc
// takes over, so loading() then depends on the bloc's own status.
QCoro::Task<void> RegisterController::registerOnTv(QString serverNumber, QString username, QString password)
{
    QPointer<RegisterController> self(this);
    fetching_ = true;
    emit changed();
    const bool found = co_await chooseServer(serverNumber);
    if (!self)
        co_return;
    fetching_ = false;
    emit changed();
    if (!found) {
        debugLine(lcUi(), QStringLiteral("server not found"));
        showServerNumberError();
        co_return;
    }
    awaitingResult_ = true;
    auth().authRegister(username, password, serverNumber, chosenHost_);
}

void RegisterController::onAuthState()
{
    // Raised for each state change, awaited or not, because loading() depends on AuthBloc's
    // status.
    emit changed();
    // AuthBloc is shared, so outcomes this controller did not ask for must neither show a message
    // nor navigate.
    if (!awaitingResult_)
        return;
    const auto status = auth().state().status;
    if (status == AuthStatus::Failed) {
        awaitingResult_ = false;
        Toaster::instance().showWarningToast(QStringLiteral("sign_in_error"), signInFailureHintKey(auth().state().failure));
    } else if (status == AuthStatus::Success) {
        awaitingResult_ = false;
        // Replaces the form instead of pushing, so that going back from the welcome screen does
        // not return to it.
        Navigator::instance().replace(QStringLiteral("/welcome"), {{QStringLiteral("refresh"), true}});
    }
}

void RegisterController::submitAddress(const QString& address, const QString& username, const QString& password)
{
    // Trimming serves only the test for emptiness here; the address is passed on as typed.
    if (loading() || !allFilled({address.trimmed(), username, password}))
        return;
    awaitingResult_ = true;
    auth().authRegisterAddress(address, username, password);
}

void RegisterController::submitPlaylist(const QString& source, const QString& guide)
{
    // The guide is optional, so only the source has to be filled.
    if (loading() || !allFilled({source.trimmed()}))
        return;
    awaitingResult_ = true;
    auth().authRegisterPlaylist(source, guide);
}

void RegisterController::back()
{
    // Cleared before navigating, so the screen shown next does not start with the old server.
    ServerSession::instance().clear();
    auto& nav = Navigator::instance();
    if (nav.canPop())
        nav.pop();
    else
        nav.replace(QStringLiteral("/intro"));
}

// ---- ways ----

SignInWays::SignInWays(QObject* parent) : QObject(parent) {}

bool SignInWays::numberOffered() { return !BaseApi::directoryBase().isEmpty(); }

namespace {
// TV has one screen for number and credentials; elsewhere the number step comes first and leads to
// the credentials.
QString numberRoute() { return PlatformState::isTV() ? QStringLiteral("/register-tv") : QStringLiteral("/intro"); }
}  // namespace

// With a server directory this gives "/register-tv" on a TV and "/intro" elsewhere; without one it
// is "/register-address" on both.
QString SignInWays::firstRoute() { return numberOffered() ? numberRoute() : QStringLiteral("/register-address"); }

void SignInWays::open(const QString& way)
{
    QString route;
    if (way == QLatin1String("number") && numberOffered())
        route = numberRoute();
    else if (way == QLatin1String("address"))
        route = QStringLiteral("/register-address");
    else if (way == QLatin1String("playlist"))
        route = QStringLiteral("/register-playlist");
    // An unknown way, or "number" without a directory, leaves the route empty. Returning before
    // the clear keeps the chosen server when nothing is opened or the screen is already showing.
    if (route.isEmpty() || Navigator::instance().currentRoute() == route)
        return;
    ServerSession::instance().clear();
    Navigator::instance().replace(route);
}

}  // namespace quorvel
