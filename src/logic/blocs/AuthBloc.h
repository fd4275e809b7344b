#pragma once

#include "logic/EventQueue.h"
#include "repository/api/AuthApi.h"
#include "repository/models/UserModel.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quorvel {

enum class AuthStatus { Initial, Loading, Success, Failed };

struct AuthState {
    AuthStatus status = AuthStatus::Initial;
    std::optional<UserModel> user;  // with Success
    SignInFailure failure = SignInFailure::None;  // with Failed after a sign-in attempt
};

// The translation key that tells the user why a sign-in failed.
QString signInFailureHintKey(SignInFailure failure);

// The signed-in state. Events: AuthRegister (sign in against the current provider's hosts),
// AuthGetUser (read the stored profile), AuthLogOut.
class AuthBloc : public QObject {
    Q_OBJECT
public:
    explicit AuthBloc(QObject* parent = nullptr);

    const AuthState& state() const { return state_; }

    // AuthRegister: host is a key of the record's "Hosts", or "auto".
    void authRegister(QString username, QString password, QString serverId, QString host = QStringLiteral("auto"));
    // AuthRegister for a panel the user names by its address: the provider's record is made from
    // the panel's answer and kept by the program.
    void authRegisterAddress(QString address, QString username, QString password);
    // AuthRegister with an M3U playlist (an http(s) address or a file) and an optional guide address.
    void authRegisterPlaylist(QString source, QString guide);
    void authGetUser();
    void authLogOut();

    // The host keys tried for a chosen host, in order (exposed for the screens and tests).
    static QStringList candidateHosts(const QString& chosenHost);

signals:
    void stateChanged();

private:
    void emitState(AuthState state);
    QCoro::Task<void> onRegister(QString username, QString password, QString serverId, QString host);
    QCoro::Task<void> onRegisterAddress(QString address, QString username, QString password);
    QCoro::Task<void> onRegisterPlaylist(QString source, QString guide);
    // The end of a sign-in: the failure told, or the profile listed and announced.
    QCoro::Task<void> settle(SignInResult result);
    QCoro::Task<void> finishSignIn(UserModel user);
    QCoro::Task<void> onGetUser();
    QCoro::Task<void> onLogOut();

    AuthState state_;
    EventQueue events_;
};

}  // namespace quorvel
