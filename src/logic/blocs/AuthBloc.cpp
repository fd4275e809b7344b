/*
 * Handles signing in, restoring the stored user and logging out, and publishes each step as an
 * AuthState. The public methods only post to the event queue, so a log-out requested during a
 * sign-in waits until that sign-in has ended. The three ways to sign in announce Loading, obtain a
 * user or a failure, and on success meet in finishSignIn(), which saves the user before announcing
 * Success.
 */
#include "logic/blocs/AuthBloc.h"

#include "helpers/DebugLog.h"
#include "helpers/Timers.h"
#include "repository/api/AuthApi.h"
#include "repository/api/ServerSession.h"
#include "logic/controllers/OwnSignIn.h"
#include "repository/locale/LocaleApi.h"

namespace quorvel {

QString signInFailureHintKey(SignInFailure failure)
{
    switch (failure) {
    case SignInFailure::WrongCredentials: return QStringLiteral("sign_in_error_credentials");
    case SignInFailure::AccountInactive: return QStringLiteral("sign_in_error_account");
    case SignInFailure::Unreachable: return QStringLiteral("sign_in_error_unreachable");
    case SignInFailure::Certificate: return QStringLiteral("sign_in_error_certificate");
    case SignInFailure::Unreadable: return QStringLiteral("sign_in_error_unreadable");
    case SignInFailure::BadAddress: return QStringLiteral("sign_in_error_address");
    case SignInFailure::FileUnreadable: return QStringLiteral("sign_in_error_file");
    case SignInFailure::NotPlaylist: return QStringLiteral("sign_in_error_not_playlist");
    case SignInFailure::EmptyPlaylist: return QStringLiteral("sign_in_error_empty_playlist");
    case SignInFailure::None: break;
    }
    // Reached for None and for a value outside the cases, so the caller always gets a key to show.
    return QStringLiteral("sign_in_error_hint");
}

AuthBloc::AuthBloc(QObject* parent) : QObject(parent) {}

void AuthBloc::emitState(AuthState state)
{
    // Stored before the signal, so a slot that reads the state sees the new one.
    state_ = std::move(state);
    emit stateChanged();
}

void AuthBloc::authRegister(QString username, QString password, QString serverId, QString host)
{
    // The arguments are captured by copy because the event may start long after this call has
    // returned.
    events_.post([=, this] { return onRegister(username, password, serverId, host); });
}

void AuthBloc::authRegisterAddress(QString address, QString username, QString password)
{
    events_.post([=, this] { return onRegisterAddress(address, username, password); });
}

void AuthBloc::authRegisterPlaylist(QString source, QString guide)
{
    events_.post([=, this] { return onRegisterPlaylist(source, guide); });
}

void AuthBloc::authGetUser()
{
    events_.post([this] { return onGetUser(); });
}

void AuthBloc::authLogOut()
{
    events_.post([this] { return onLogOut(); });
}

// Lists the host keys to try for a sign-in. A chosen host narrows the list to itself only if
// choosing is allowed, it isn't "auto" and the server has it: with hosts a and b, choosing b gives
// only b, while choosing c gives both. Without a server or a host object the list is empty.
QStringList AuthBloc::candidateHosts(const QString& chosenHost)
{
    const auto& server = ServerSession::instance().server();
    QStringList keys;
    if (!server || !server->hosts.is_object())
        return keys;
    for (auto it = server->hosts.begin(); it != server->hosts.end(); ++it)
        keys << QString::fromStdString(it.key());
    const bool choiceCounts = ServerSession::instance().hostChoiceAllowed() && !chosenHost.isEmpty() && chosenHost != QLatin1String("auto");
    if (choiceCounts && keys.contains(chosenHost))
        return {chosenHost};
    return keys;
}

QCoro::Task<void> AuthBloc::onRegister(QString username, QString password, QString serverId, QString host)
{
    emitState({AuthStatus::Loading, std::nullopt});
    std::optional<UserModel> user;
    // No host to try is a server that cannot be reached; any host's answer says more.
    SignInFailure failure = SignInFailure::Unreachable;
    // Hosts are tried one after another until one yields a user; a failure on one only moves on to
    // the next.
    for (const QString& key : candidateHosts(host)) {
        try {
            // Looked up again for each host, because the session's server may change during the
            // await. A key that has gone by then makes at() throw, which counts as a failure of
            // this host.
            const auto& hosts = ServerSession::instance().server()->hosts;
            const auto& value = hosts.at(key.toStdString());
            if (!value.is_string())
                throw std::runtime_error("the host address is not a text");
            QString url = QString::fromStdString(value.get<std::string>());
            SignInResult result = co_await AuthApi::signIn(username, password, std::move(url), serverId);
            user = std::move(result.user);
            // Keeps one failure across all hosts, so the final message need not come from the last
            // one tried. A host that ends in an exception leaves it as it was.
            failure = moreTelling(failure, result.failure);
        } catch (const std::exception& e) {
            debugLine(lcApi(), QStringLiteral("AuthRegister host=") + key + QStringLiteral(" failed: "), e.what());
            user.reset();
        }
        if (user)
            break;
    }
    if (!user) {
        emitState({AuthStatus::Failed, std::nullopt, failure});
        co_return;
    }
    co_await finishSignIn(std::move(*user));
}

QCoro::Task<void> AuthBloc::finishSignIn(UserModel user)
{
    // The wait goes through the timer source, so a ManualTimers source has to be advanced by 300
    // ms before the sign-in completes.
    co_await delay(300);
    // Saved before Success is emitted, so listeners that react to it find the user already in the
    // list.
    co_await LocaleApi::addUserToList(user);
    emitState({AuthStatus::Success, std::move(user)});
}

QCoro::Task<void> AuthBloc::onRegisterAddress(QString address, QString username, QString password)
{
    emitState({AuthStatus::Loading, std::nullopt});
    SignInResult result = co_await signInWithAddress(address, username, password);
    co_await settle(std::move(result));
}

QCoro::Task<void> AuthBloc::onRegisterPlaylist(QString source, QString guide)
{
    emitState({AuthStatus::Loading, std::nullopt});
    SignInResult result = co_await signInWithPlaylist(source, guide);
    co_await settle(std::move(result));
}

// Common end of the address and playlist sign-ins, which make a single attempt and so have no
// failures to merge.
QCoro::Task<void> AuthBloc::settle(SignInResult result)
{
    if (!result.user) {
        emitState({AuthStatus::Failed, std::nullopt, result.failure});
        co_return;
    }
    co_await finishSignIn(std::move(*result.user));
}

QCoro::Task<void> AuthBloc::onGetUser()
{
    emitState({AuthStatus::Loading, std::nullopt});
    auto user = LocaleApi::getUser();
    if (!user) {
        // No stored user is reported as Failed without a reason, the same state a log-out ends in.
        emitState({AuthStatus::Failed, std::nullopt});
        co_return;
    }
    emitState({AuthStatus::Success, std::move(user)});
}

QCoro::Task<void> AuthBloc::onLogOut()
{
    co_await LocaleApi::logOut();
    // The stored user goes first and the server session second, so listeners hear of the log-out
    // when both are done.
    ServerSession::instance().clear();
    emitState({AuthStatus::Failed, std::nullopt});
}

}  // namespace quorvel
