#pragma once

#include "repository/models/UserModel.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorvel {

// Why a sign-in did not succeed, worst news for the user last: when several hosts are tried, the
// most telling reason is the one reported (a host that refused the password says more than one
// that could not be reached).
enum class SignInFailure {
    None,
    BadAddress,        // what was typed is not an http(s) address with a host (or a playlist file)
    FileUnreadable,    // the playlist file cannot be read
    NotPlaylist,       // the playlist address gave something else (an HTML page, a binary file)
    EmptyPlaylist,     // a playlist without one usable entry
    Unreachable,       // no connection, a time-out, a server error status, or no host to try
    Certificate,       // the secure connection was refused: an untrusted or wrong certificate
    Unreadable,        // an answer that is not the panel's JSON (an HTML page, broken or cut-off JSON)
    WrongCredentials,  // the panel answered and refused the user name or password
    AccountInactive,   // the panel knows the account, but it is expired, disabled or banned
};

struct SignInResult {
    std::optional<UserModel> user;
    SignInFailure failure = SignInFailure::None;
    QString detail;  // for the debug console; never holds the password
};

// The more telling of two failures.
SignInFailure moreTelling(SignInFailure a, SignInFailure b);

// The sign-in check against one panel address.
class AuthApi {
public:
    // The profile when the panel accepts the credentials (also stored as "user"), or why not. An
    // address without a scheme is tried with http://, and an HTML answer over http:// is tried once
    // more over https://.
    static QCoro::Task<SignInResult> signIn(QString username, QString password, QString url, QString serverId);
    static QCoro::Task<std::optional<UserModel>> registerUser(QString username, QString password, QString url, QString serverId);

    // Whether a panel's answer accepts the sign-in: "user_info" and "server_info" objects, auth the
    // number 1, and a status other than expired, disabled or banned.
    static bool acceptsAnswer(const std::string& body);

    // The request address; user name and password are query values, encoded as such.
    static QUrl signInAddress(const QString& base, const QString& username, const QString& password);
};

}  // namespace quorvel
