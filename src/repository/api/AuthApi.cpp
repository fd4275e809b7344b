#include "repository/api/AuthApi.h"

#include "helpers/DebugLog.h"
#include "repository/api/CacheKey.h"
#include "repository/api/HttpClient.h"
#include "repository/locale/LocaleApi.h"

#include <QUrlQuery>
#include <nlohmann/json.hpp>

namespace quorvel {

namespace {

bool looksLikeHtml(const QByteArray& body)
{
    const QByteArray start = body.trimmed();
    return start.startsWith("<!DOCTYPE") || start.startsWith("<html");
}

// The answer for the debug console, without the password the panel echoes back.
QString answerForLog(const QByteArray& body, const QString& password)
{
    try {
        auto value = nlohmann::json::parse(body.toStdString());
        if (value.is_object() && value.contains("user_info") && value["user_info"].is_object() && value["user_info"].contains("password"))
            value["user_info"]["password"] = "";
        return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception&) {
        QString text = QString::fromUtf8(body);
        if (!password.isEmpty())
            text.replace(password, QString());
        return text;
    }
}

bool accepted(const nlohmann::json& answer)
{
    if (!answer.is_object())
        return false;
    const auto info = answer.find("user_info");
    const auto server = answer.find("server_info");
    if (info == answer.end() || !info->is_object() || server == answer.end() || !server->is_object())
        return false;
    const auto auth = info->find("auth");
    if (auth == info->end() || !auth->is_number() || auth->get<double>() != 1.0)
        return false;
    std::string status;
    if (const auto s = info->find("status"); s != info->end() && !s->is_null())
        status = s->is_string() ? s->get<std::string>() : s->dump();
    std::transform(status.begin(), status.end(), status.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return status != "expired" && status != "disabled" && status != "banned";
}

}  // namespace

bool AuthApi::acceptsAnswer(const std::string& body)
{
    try {
        return accepted(nlohmann::json::parse(body));
    } catch (const std::exception&) {
        return false;
    }
}

QUrl AuthApi::signInAddress(const QString& base, const QString& username, const QString& password)
{
    QUrl url(base + QStringLiteral("/player_api.php"));
    url.setQuery(QStringLiteral("username=") + QString::fromLatin1(QUrl::toPercentEncoding(username)) + QStringLiteral("&password=") +
                     QString::fromLatin1(QUrl::toPercentEncoding(password)),
                 QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<UserModel>> AuthApi::registerUser(QString username, QString password, QString url, QString serverId)
{
    try {
        if (!url.contains(QLatin1String("http://")) && !url.contains(QLatin1String("https://")))
            url = QStringLiteral("http://") + url;
        QUrl address = signInAddress(url, username, password);
        debugLine(QStringLiteral("Sign-in request: ") + maskedAddress(address));
        HttpResponse response = co_await HttpClient::instance().get(address, true);

        if (looksLikeHtml(response.body) && url.startsWith(QLatin1String("http://"))) {
            url = QStringLiteral("https://") + url.mid(7);
            address = signInAddress(url, username, password);
            debugLine(QStringLiteral("Retrying with HTTPS: ") + maskedAddress(address));
            response = co_await HttpClient::instance().get(address, true);
        }
        if (response.status != 200) {
            if (!response.error.isEmpty())
                debugLine(QStringLiteral("Error: "), response.error);
            co_return std::nullopt;
        }
        debugLine(QStringLiteral("Sign-in answer: ") + answerForLog(response.body, password));
        const std::string body = response.body.toStdString();
        const auto answer = nlohmann::json::parse(body);
        if (!accepted(answer))
            co_return std::nullopt;
        UserModel user = UserModel::parse(body, url.toStdString(), serverId.toStdString());
        if (!co_await LocaleApi::saveUser(user))
            debugLine(QStringLiteral("Error: the signed-in profile could not be stored"));
        co_return user;
    } catch (const std::exception& e) {
        QString error = QString::fromUtf8(e.what());
        if (!password.isEmpty())
            error.replace(password, QString());
        debugLine(QStringLiteral("Error: "), error);
        co_return std::nullopt;
    }
}

}  // namespace quorvel
