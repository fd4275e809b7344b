/*
 * Signs in to a panel named by its address, or with an M3U playlist, and turns either into a
 * provider the program keeps. Both paths normalize the input, derive the provider id from it and
 * prove that it works, by a sign-in or by loading the playlist. Only then do they build the
 * provider and the profile and pass them to adopt, which saves the provider, makes it the current
 * server and stores the profile. A refused input or a failed attempt returns before adopt runs.
 */
#include "logic/controllers/OwnSignIn.h"

#include "helpers/DebugLog.h"
#include "logic/controllers/ServerChoice.h"
#include "repository/locale/LocaleApi.h"
#include "repository/own/OwnProviders.h"
#include "repository/playlist/PlaylistCatalogue.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QUrlQuery>

namespace quorvel {

namespace {

SignInResult refused(SignInFailure failure, QString detail)
{
    debugLine(lcApi(), QStringLiteral("Sign-in refused: ") + detail);
    return {std::nullopt, failure, std::move(detail)};
}

// There is no default case: a PlaylistFailure that is not listed would come out as None, which
// reads as no failure, so a new value needs its own line here.
SignInFailure failureOf(PlaylistFailure failure)
{
    switch (failure) {
    case PlaylistFailure::Unreachable: return SignInFailure::Unreachable;
    case PlaylistFailure::Certificate: return SignInFailure::Certificate;
    case PlaylistFailure::FileUnreadable: return SignInFailure::FileUnreadable;
    case PlaylistFailure::NotPlaylist: return SignInFailure::NotPlaylist;
    case PlaylistFailure::Empty: return SignInFailure::EmptyPlaylist;
    case PlaylistFailure::None: break;
    }
    return SignInFailure::None;
}

// Where the playlist comes from, as its profile shows it: the host, or the file's name.
QString placeOf(const QString& source)
{
    if (PlaylistCatalogue::isLocalSource(source))
        return QFileInfo(source).fileName();
    return QUrl(source).host();
}

// Both live in the caller's frame, which awaits this at once.
QCoro::Task<SignInResult> adopt(const OwnProvider& provider, UserModel& user)
{
    // The profile shows the provider's name where a server number would otherwise stand.
    user.displayServerId = provider.record.name;
    QFuture<bool> saved = own::save(provider);
    // Awaited before the next step so that the id does not become current while its record is
    // still being written.
    co_await saved;
    co_await makeServerCurrent(provider.record, provider.id);
    // A profile that cannot be stored is logged and no more: the sign-in itself worked, so the
    // caller still gets Success with the user.
    if (!co_await LocaleApi::saveUser(user))
        debugLine(lcApi(), QStringLiteral("Error: the signed-in profile could not be stored"));
    // The caller's user is moved from here and must not be read after adopt has finished.
    co_return SignInResult{std::move(user), SignInFailure::None, {}};
}

}  // namespace

QCoro::Task<SignInResult> signInWithAddress(QString typed, QString username, QString password)
{
    const QString address = own::normalizedPanelAddress(typed);
    if (address.isEmpty())
        co_return refused(SignInFailure::BadAddress, QStringLiteral("not an http(s) panel address"));
    // Made from the normalized address before any request and reused for the retry, so the id
    // stays the same whether http or https answers.
    const QString id = own::providerId(OwnProviderKind::Address, address);
    SignInResult result = co_await AuthApi::signIn(username, password, address, id);
    // Typed without a scheme, the address is tried over http:// first. A panel that speaks only
    // HTTPS may drop such a request without an answer: it is tried again over https://.
    if (!result.user && result.failure == SignInFailure::Unreachable && !typed.contains(QLatin1String("://")) &&
        address.startsWith(QLatin1String("http://"))) {
        const QString secure = QStringLiteral("https://") + address.mid(7);
        SignInResult retried = co_await AuthApi::signIn(username, password, secure, id);
        // The retry replaces the first result when it signed in or when moreTelling picks its
        // failure; otherwise the user is told the failure of the first attempt.
        if (retried.user || moreTelling(result.failure, retried.failure) == retried.failure)
            result = std::move(retried);
    }
    if (!result.user)
        co_return result;
    UserModel user = std::move(*result.user);
    // The address that answered (over https:// after a retry) is the provider's one host.
    QString answered = address;
    if (user.serverInfo && user.serverInfo->serverUrl()) {
        const QString url = QString::fromStdString(*user.serverInfo->serverUrl());
        // A server address without an http(s) scheme is passed over, and the normalized address
        // stays the provider's host.
        if (url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://")))
            answered = url;
    }
    OwnProvider provider{id, OwnProviderKind::Address, own::recordForPanel(user, answered), {}, {}};
    QCoro::Task<SignInResult> adopted = adopt(provider, user);
    co_return co_await std::move(adopted);
}

// Composes an answer in the shape of a panel's sign-in reply and runs it through UserModel::parse,
// so a playlist profile has the same fields as a panel profile. A playlist has no account to ask
// about, hence the fixed status, empty times and empty password.
UserModel playlistProfile(const QString& source, const QString& providerId)
{
    QString name;
    // A link ending in "get.php?username=demo" names the profile "demo". Without that parameter
    // the name is the link's host, and for a local file it is the file name.
    if (!PlaylistCatalogue::isLocalSource(source))
        name = QUrlQuery(QUrl(source)).queryItemValue(QStringLiteral("username"), QUrl::FullyDecoded);
    if (name.isEmpty())
        name = placeOf(source);
    const QUrl url(source);
    ordered_json answer = {
        {"user_info", {{"username", name.toStdString()}, {"password", ""}, {"message", ""}, {"auth", 1}, {"status", "Active"},
                       {"exp_date", nullptr}, {"is_trial", "0"}, {"active_cons", "0"}, {"created_at", ""}, {"max_connections", "1"},
                       {"allowed_output_formats", ordered_json::array({"ts"})}}},
        {"server_info", {{"url", url.host().toStdString()}, {"port", ""}, {"https_port", ""}, {"server_protocol", url.scheme().toStdString()},
                         {"rtmp_port", ""}, {"timezone", "UTC"}, {"timestamp_now", ""}, {"time_now", ""}, {"process", true}}},
    };
    std::optional<std::string> origin;
    if (!PlaylistCatalogue::isLocalSource(source))
        origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString().toStdString();
    return UserModel::parse(json::dump(answer), origin, providerId.toStdString());
}

QCoro::Task<SignInResult> signInWithPlaylist(QString typedSource, QString typedGuide)
{
    const QString source = PlaylistCatalogue::normalizedSource(typedSource);
    if (source.isEmpty())
        co_return refused(SignInFailure::BadAddress, QStringLiteral("not an http(s) address or a file path"));
    QString guide;
    // A blank guide is allowed and means that none was typed. One that was typed but cannot be
    // used ends the sign-in before the playlist is loaded.
    if (!typedGuide.trimmed().isEmpty()) {
        guide = PlaylistCatalogue::normalizedSource(typedGuide);
        if (guide.isEmpty())
            co_return refused(SignInFailure::BadAddress, QStringLiteral("the guide is not an http(s) address or a file path"));
    }
    const QString id = own::providerId(OwnProviderKind::Playlist, source);
    PlaylistSource from{id, source};
    QCoro::Task<PlaylistLoad> loading = PlaylistCatalogue::instance().load(from, true);
    const PlaylistLoad load = co_await std::move(loading);
    if (!load.ok())
        co_return refused(failureOf(load.failure), load.detail);
    // A typed guide takes precedence over those named in the playlist. Several are kept in one
    // string, so "a" and "b" become "a,b".
    if (guide.isEmpty())
        guide = load.guideAddresses.join(QLatin1Char(','));  // every guide the playlist names
    OwnProvider provider{id, OwnProviderKind::Playlist, own::recordForPlaylist(placeOf(source)), source, guide};
    UserModel profile = playlistProfile(source, id);
    QCoro::Task<SignInResult> adopted = adopt(provider, profile);
    co_return co_await std::move(adopted);
}

}  // namespace quorvel
