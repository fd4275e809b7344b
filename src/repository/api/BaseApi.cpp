/*
 * Finds the server record for a number, either among the providers stored by the program or in a
 * directory reached over HTTP. getServerDetails tries the own providers first, then builds the
 * address from directoryBase, checks the answer, and saves the record before returning it. The
 * base address is shared state behind a mutex; setDirectoryBase or configureFromArguments must run
 * before a lookup to affect it.
 */
#include "repository/api/BaseApi.h"

#include "helpers/DebugLog.h"
#include "repository/api/HttpClient.h"
#include "repository/locale/LocaleApi.h"
#include "repository/own/OwnProviders.h"

#include "repository/models/json/BoundedJson.h"
#include "repository/models/json/JsonText.h"

#include <QUrl>

#include <mutex>

#ifndef QUORVEL_DIRECTORY_URL
// An empty default means no directory: unless a base is set at run time, lookups of directory
// numbers end before a request is sent.
#define QUORVEL_DIRECTORY_URL ""
#endif

namespace quorvel {

namespace {
std::mutex baseMutex;
// Unset and empty differ: once a base has been set, even to an empty text, the environment and the
// build's setting are no longer consulted.
std::optional<QString> configuredBase;

// A debug line shows the start of a long value, not all of it.
QString shortened(QString text, qsizetype max = 2000)
{
    if (text.size() > max) {
        text.truncate(max);
        text += QStringLiteral("\u2026");
    }
    return text;
}
}  // namespace

QString BaseApi::directoryBase()
{
    // The lock covers only the choice of the base and is released on return, so it is never held
    // while a request is awaited.
    std::lock_guard lock(baseMutex);
    if (configuredBase)
        return *configuredBase;
    const QString fromEnv = qEnvironmentVariable("QUORVEL_DIRECTORY");
    return fromEnv.isEmpty() ? QStringLiteral(QUORVEL_DIRECTORY_URL) : fromEnv;
}

void BaseApi::setDirectoryBase(const QString& base)
{
    std::lock_guard lock(baseMutex);
    QString trimmed = base.trimmed();
    // The path appended later starts with a slash, so "host/dir//" is stored as "host/dir" to
    // avoid a doubled one.
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    configuredBase = trimmed;
}

void BaseApi::configureFromArguments(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--directory"));
    // A trailing "--directory" with no value after it is ignored and leaves the base as it was.
    if (at >= 0 && at + 1 < arguments.size())
        setDirectoryBase(arguments.at(at + 1));
}

QCoro::Task<std::optional<ServerModel>> BaseApi::getServerDetails(QString serverNumber, bool forceRefresh)
{
    // This comes before the base is read, so own providers resolve even when no directory is set.
    if (own::isOwnProviderId(serverNumber)) {
        // A provider this program recorded itself: no directory is asked.
        auto provider = own::find(serverNumber);
        if (!provider) {
            debugLine(lcApi(), QStringLiteral("Server record lookup failed: no stored provider ") + serverNumber);
            co_return std::nullopt;
        }
        co_await LocaleApi::saveServer(provider->record);
        co_return provider->record;
    }
    const QString base = directoryBase();
    if (base.isEmpty()) {
        debugLine(lcApi(), QStringLiteral("Server directory lookup failed: no directory address is set (use --directory URL or QUORVEL_DIRECTORY)"));
        co_return std::nullopt;
    }
    // The number is trimmed and encoded to stay one path segment: " 12/3 " becomes "12%2F3.json".
    const QUrl url(base + QStringLiteral("/Master/Servers/") + QString::fromUtf8(QUrl::toPercentEncoding(serverNumber.trimmed())) +
                   QStringLiteral(".json"));
    quorvel::HttpRequest request = HttpRequest::get(url, forceRefresh, TransferLimits::smallAnswer());
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
    if (!response.error.isEmpty()) {
        debugLine(lcApi(), QStringLiteral("Server directory lookup failed: "), response.error);
        co_return std::nullopt;
    }
    // Only a 200 with some content goes on to the parser; other outcomes give no record, without a
    // log line.
    if (response.status != 200 || response.body.trimmed().isEmpty())
        co_return std::nullopt;
    try {
        const std::string text = response.body.toStdString();
        // This generic parse serves the shape check and the log line; ServerModel::parse reads the
        // same text again for the typed record.
        const auto raw = json::parseBounded<json::ordered_json>(text);
        if (!raw.is_object())
            co_return std::nullopt;
        const auto offers = raw.find("Offers");
        const auto notifications = raw.find("notifications");
        debugLine(lcApi(), QStringLiteral("ServerModel raw \u2014 Offers: ") +
                  (offers == raw.end() ? QStringLiteral("null") : shortened(QString::fromStdString(json::dump(*offers)))) +
                  QStringLiteral(", notifications: ") +
                  (notifications != raw.end() && notifications->is_array() ? QString::number(notifications->size()) : QStringLiteral("null")));
        ServerModel server = ServerModel::parse(text);
        debugLine(lcApi(), QStringLiteral("ServerModel parsed \u2014 offers=%1, notifications=%2")
                      .arg(server.offers ? server.offers->size() : 0)
                      .arg(server.notifications ? server.notifications->size() : 0));
        // A record without a Windows entry leaves here, before saveServer, so it is not stored.
        if (!server.iWindows)
            co_return std::nullopt;
        server = server.copyWith(server.iWindows);
        co_await LocaleApi::saveServer(server);
        co_return server;
    } catch (const std::exception& e) {
        // Malformed JSON and errors thrown while the model is built or saved end here as no
        // record, so the caller sees one kind of failure.
        debugLine(lcApi(), QStringLiteral("Server directory record unreadable: "), e.what());
        co_return std::nullopt;
    }
}

}  // namespace quorvel
