#include "repository/api/AuthApi.h"

#include "helpers/DebugLog.h"
#include "repository/api/BodyForLog.h"
#include "repository/api/CacheKey.h"
#include "repository/api/HttpClient.h"
#include "repository/locale/LocaleApi.h"
#include "repository/models/json/BoundedJson.h"

#include <QUrlQuery>

namespace quorvel {

namespace {
// The answer echoes the password, JSON-escaped ("a\/b", "\u00e9"): the field goes before the
// answer is shown, and the raw password is masked as well should it appear elsewhere.
QString signInAnswerForLog(const QByteArray& body, const QString& password)
{
    // The ordered document keeps the fields in the order the panel sent them, so the logged text
    // still reads like the answer.
    nlohmann::ordered_json answer;
    try {
        answer = json::parseBounded<nlohmann::ordered_json>(std::string_view(body.constData(), size_t(body.size())));
    } catch (const std::exception&) {
        return bodyForLog(body, {password});
    }
    // Without an object there is no user_info to take the field from, so masking the raw password
    // is all that applies.
    if (!answer.is_object())
        return bodyForLog(body, {password});
    if (auto info = answer.find("user_info"); info != answer.end() && info->is_object())
        info->erase("password");
    return bodyForLog(QByteArray::fromStdString(answer.dump()), {password});
}
}  // namespace

namespace {

bool looksLikeHtml(const QByteArray& body)
{
    const QByteArray start = body.trimmed();
    return start.startsWith("<!DOCTYPE") || start.startsWith("<html");
}

// The checks run from the outside in and the first that fails decides: auth 0 with status
// "Expired" gives WrongCredentials, because the status is read only after auth has passed.
SignInFailure judge(const nlohmann::json& answer)
{
    if (!answer.is_object())
        return SignInFailure::Unreadable;
    const auto info = answer.find("user_info");
    if (info == answer.end() || !info->is_object())
        return SignInFailure::Unreadable;
    const auto auth = info->find("auth");
    // The type is tested before get, which would throw on a string. The numbers 1 and 1.0 pass;
    // "1" in quotes and true do not.
    if (auth == info->end() || !auth->is_number() || auth->get<double>() != 1.0)
        return SignInFailure::WrongCredentials;
    std::string status;
    // A missing or null status stays empty and passes. One that is not a string becomes its JSON
    // text, so 3 turns into "3" and matches none of the refused words.
    if (const auto s = info->find("status"); s != info->end() && !s->is_null())
        status = s->is_string() ? s->get<std::string>() : s->dump();
    // Lower case lets "Banned" match; the unsigned char parameter keeps bytes above 127 within the
    // range tolower accepts.
    std::transform(status.begin(), status.end(), status.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (status == "expired" || status == "disabled" || status == "banned")
        return SignInFailure::AccountInactive;
    const auto server = answer.find("server_info");
    if (server == answer.end() || !server->is_object())
        return SignInFailure::Unreadable;
    return SignInFailure::None;
}

SignInFailure fromTransport(const HttpResponse& response)
{
    switch (response.failure) {
    case HttpFailure::Certificate: return SignInFailure::Certificate;
    case HttpFailure::TooLarge:
    case HttpFailure::CutShort: return SignInFailure::Unreadable;
    case HttpFailure::Status:
        // A 401 or 403 counts as a refusal of the credentials, while another error status such as
        // 502 is treated like a host that could not be reached.
        return response.status == 401 || response.status == 403 ? SignInFailure::WrongCredentials : SignInFailure::Unreachable;
    default: return SignInFailure::Unreachable;
    }
}

HttpRequest signInRequest(const QUrl& address) { return HttpRequest::get(address, true, TransferLimits::smallAnswer()); }

// The details come from the client and the checks here, whose texts never quote a body or an address.
SignInResult failed(SignInFailure failure, QString detail)
{
    debugLine(lcApi(), QStringLiteral("Error: "), detail);
    return {std::nullopt, failure, detail};
}

}  // namespace

// Compares the declaration order of the enum, so moving an enumerator changes which reason wins.
// Unreachable against WrongCredentials gives WrongCredentials, and None loses to every failure.
SignInFailure moreTelling(SignInFailure a, SignInFailure b) { return int(a) >= int(b) ? a : b; }

bool AuthApi::acceptsAnswer(const std::string& body)
{
    try {
        // The same verdict as in signIn; text that cannot be parsed throws and counts as not
        // accepted.
        return judge(json::parseBounded(body)) == SignInFailure::None;
    } catch (const std::exception&) {
        return false;
    }
}

QUrl AuthApi::signInAddress(const QString& base, const QString& username, const QString& password)
{
    QUrl url(base + QStringLiteral("/player_api.php"));
    // Each value is encoded before the query is joined, so a password "a&b=c" travels as
    // "a%26b%3Dc" and cannot start a new query item.
    url.setQuery(QStringLiteral("username=") + QString::fromLatin1(QUrl::toPercentEncoding(username)) + QStringLiteral("&password=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(password)),
                 QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<UserModel>> AuthApi::registerUser(QString username, QString password, QString url, QString serverId)
{
    co_return (co_await signIn(std::move(username), std::move(password), std::move(url), std::move(serverId))).user;
}

QCoro::Task<SignInResult> AuthApi::signIn(QString username, QString password, QString url, QString serverId)
{
    try {
        if (!url.contains(QLatin1String("http://")) && !url.contains(QLatin1String("https://")))
            url = QStringLiteral("http://") + url;
        QUrl address = signInAddress(url, username, password);
        debugLine(lcApi(), QStringLiteral("Sign-in request: ") + maskedAddress(address));
        quorvel::HttpRequest requestValue = signInRequest(address);
        HttpResponse response = co_await HttpClient::instance().send(std::move(requestValue));

        if (looksLikeHtml(response.body) && url.startsWith(QLatin1String("http://"))) {
            const QString httpsUrl = QStringLiteral("https://") + url.mid(7);
            const QUrl httpsAddress = signInAddress(httpsUrl, username, password);
            debugLine(lcApi(), QStringLiteral("Retrying with HTTPS: ") + maskedAddress(httpsAddress));
            quorvel::HttpRequest requestArgument = signInRequest(httpsAddress);
            HttpResponse retried = co_await HttpClient::instance().send(std::move(requestArgument));
            if (!retried.ok()) {
                // The page over http:// is the real reason; the failed retry only adds to it.
                co_return failed(response.ok() ? SignInFailure::Unreadable : fromTransport(response),
                                 QStringLiteral("the panel answered with an HTML page instead of its JSON, and over HTTPS: ") + retried.error);
            }
            // From here on the HTTPS address and its answer stand in for the first ones, so the
            // checks below and the stored profile use the address that worked.
            url = httpsUrl;
            response = std::move(retried);
        }
        if (!response.ok())
            co_return failed(fromTransport(response), response.error);
        if (looksLikeHtml(response.body))
            co_return failed(SignInFailure::Unreadable, QStringLiteral("the panel answered with an HTML page instead of its JSON"));
        debugLine(lcApi(), QStringLiteral("Sign-in answer: ") + signInAnswerForLog(response.body, password));

        const std::string body = response.body.toStdString();
        const SignInFailure verdict = judge(json::parseBounded(body));
        if (verdict == SignInFailure::WrongCredentials)
            co_return failed(verdict, QStringLiteral("the panel refused the user name or password"));
        if (verdict == SignInFailure::AccountInactive)
            co_return failed(verdict, QStringLiteral("the panel says the account is expired, disabled or banned"));
        if (verdict != SignInFailure::None)
            co_return failed(verdict, QStringLiteral("the panel's answer lacks its account or server part"));
        // Reached only with verdict None, so both the account and the server object are known to
        // be there.
        UserModel user = UserModel::parse(body, url.toStdString(), serverId.toStdString());
        // A failed save is only logged: the sign-in still succeeds and the caller gets the
        // profile.
        if (!co_await LocaleApi::saveUser(user))
            debugLine(lcApi(), QStringLiteral("Error: the signed-in profile could not be stored"));
        co_return SignInResult{std::move(user), SignInFailure::None, {}};
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's own text quotes the input, which may echo the password: give the place only.
        co_return failed(SignInFailure::Unreadable, QStringLiteral("malformed JSON at byte %1").arg(e.byte));
    } catch (const std::exception& e) {
        QString error = QString::fromUtf8(e.what());
        // The test matters because replacing an empty string would insert the mask around every
        // character.
        if (!password.isEmpty())
            error.replace(password, QStringLiteral("***"));
        co_return failed(SignInFailure::Unreadable, error);
    }
}

}  // namespace quorvel
