/*
 * Runs the provider side of the program from the command line: server lookup, sign-in, loading the
 * catalogue and timing the decoders, along with helpers for storage, options and secrets. The
 * commands block on coroutines with QCoro::waitFor, so their steps run strictly one after another.
 * Those that need stored data open the storage first, and lookup and reportSignIn flush it before
 * they print a result. Sign-in by number goes through a server record and ServerSession, sign-in
 * by address goes straight to AuthBloc, and both end in reportSignIn.
 */
#include "CliSession.h"

#include "logic/blocs/AuthBloc.h"
#include "repository/api/BaseApi.h"
#include "repository/api/CacheKey.h"
#include "repository/api/CacheManager.h"
#include "repository/api/IpTvApi.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"

#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QFile>

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <iostream>

namespace quorvel::cli {

void openStorage()
{
    for (const char* name : {Storage::kDefault, Storage::kFavorites, Storage::kDownloads})
        Storage::open(QString::fromLatin1(name));
}

bool startCache() { return QCoro::waitFor(CacheManager::instance().init()); }

// Takes the first occurrence only; a second one stays in the list, where a caller that checks what
// is left will refuse it. A name standing last has no value, so it stays too and `fallback` is
// returned. From [7, --host, k] the name --host gives k and leaves [7]. The next argument is taken
// as the value even if it begins with dashes.
QString takeOption(QStringList& arguments, const QString& name, const QString& fallback)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

int runCacheName(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        std::cerr << "usage: quorvel-cli cache-name KEY\n";
        return 2;
    }
    // Worked out from the key alone; neither the storage nor the cache is opened.
    std::cout << cacheFileName(arguments.first()).toStdString() << '\n';
    return 0;
}

int runLookup(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        std::cerr << "usage: quorvel-cli lookup NUMBER\n";
        return 2;
    }
    openStorage();
    const auto server = QCoro::waitFor(BaseApi::getServerDetails(arguments.first(), true));
    // Comes before the result is tested, so it happens whether or not a server was found.
    Storage::flushAll();
    if (!server) {
        std::cout << "none\n";
        return 1;
    }
    std::cout << json::dump(server->toJson()) << '\n';
    return 0;
}

namespace {
// There is no default case, so a compiler that checks enum switches can point out a value added
// later. None shares "unknown" with values outside the list.
const char* failureName(SignInFailure failure)
{
    switch (failure) {
    case SignInFailure::Unreachable: return "unreachable";
    case SignInFailure::Certificate: return "certificate";
    case SignInFailure::Unreadable: return "unreadable";
    case SignInFailure::WrongCredentials: return "wrong-credentials";
    case SignInFailure::AccountInactive: return "account-inactive";
    case SignInFailure::BadAddress: return "bad-address";
    case SignInFailure::FileUnreadable: return "file-unreadable";
    case SignInFailure::NotPlaylist: return "not-a-playlist";
    case SignInFailure::EmptyPlaylist: return "empty-playlist";
    case SignInFailure::None: break;
    }
    return "unknown";
}

}  // namespace

// One line of standard input; at a terminal after a prompt, without echo.
std::optional<QString> readSecret(const char* prompt)
{
    const bool terminal = isatty(STDIN_FILENO) == 1;
    termios saved{};
    if (terminal) {
        // The prompt goes to standard error, so redirected standard output holds nothing but the
        // command's result.
        std::cerr << prompt << ": " << std::flush;
        if (tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            // Only the echo flag is cleared: the terminal still delivers whole lines, and typing
            // can still be corrected before Enter.
            quiet.c_lflag &= ~tcflag_t(ECHO);
            tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
        }
    }
    std::string line;
    // An empty line is a successful read and gives an empty string. So does a last line without a
    // newline give its text; only an input with nothing left fails.
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The user's Enter was not echoed, so the line break has to be written here.
        std::cerr << '\n';
    }
    if (!got)
        return std::nullopt;
    // getline removes the newline but not the carriage return of a CRLF ending, which would
    // otherwise become part of the password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

namespace {
// Waits for the sign-in to end and prints its outcome, the stored profile without its password.
int reportSignIn(AuthBloc& auth)
{
    // The status is tested before each wait, so a sign-in that has already ended is not waited
    // for, and a change to another unfinished state just goes round again. The coroutine uses the
    // lambda's captures, which is sound here because the lambda object lives until waitFor
    // returns.
    QCoro::waitFor([&]() -> QCoro::Task<void> {
        while (auth.state().status == AuthStatus::Initial || auth.state().status == AuthStatus::Loading)
            co_await qCoro(&auth, &AuthBloc::stateChanged);
    }());
    Storage::flushAll();
    if (auth.state().status != AuthStatus::Success) {
        std::cout << "AuthFailed (" << failureName(auth.state().failure) << ")\n";
        return 1;
    }
    // A copy of the profile, so masking the password changes the printout and not the bloc's
    // state. The is_object test keeps the mask from being written into a profile without that
    // object.
    ordered_json stored = auth.state().user->toJson();
    if (stored["user_info"].is_object())
        stored["user_info"]["password"] = "***";
    std::cout << "AuthSuccess\n" << json::dump(stored) << '\n';
    return 0;
}

// sign-in --address URL --user U [--password P]: a panel named by its address.
int signInByAddress(QStringList rest)
{
    const QString address = takeOption(rest, QStringLiteral("--address"), {});
    const QString user = takeOption(rest, QStringLiteral("--user"), {});
    // Unset leads to the prompt, whereas an empty password given on the command line is used as
    // given. A --password without a value stays in `rest` and ends in the usage message.
    std::optional<QString> password;
    if (rest.contains(QStringLiteral("--password")))
        password = takeOption(rest, QStringLiteral("--password"), {});
    if (address.isEmpty() || user.isEmpty() || !rest.isEmpty()) {
        std::cerr << "usage: quorvel-cli sign-in --address URL --user USER [--password PASSWORD]\n";
        return 2;
    }
    if (!password)
        password = readSecret("Password");
    if (!password) {
        std::cerr << "error: no password on standard input\n";
        return 2;
    }
    openStorage();
    AuthBloc auth;
    // Starts the sign-in; reportSignIn waits for its outcome in the bloc's state, so `auth` has to
    // outlive that call.
    auth.authRegisterAddress(address, user, *password);
    return reportSignIn(auth);
}
}  // namespace

// An --address anywhere among the arguments selects the sign-in by address; otherwise they are
// number, user and an optional password, with --host falling back to "auto". Returns 0 on success,
// 1 when the sign-in fails or the number has no server record, and 2 for wrong usage or a missing
// password.
int runSignIn(const QStringList& arguments)
{
    QStringList rest = arguments;
    if (rest.contains(QStringLiteral("--address")))
        return signInByAddress(rest);
    const QString host = takeOption(rest, QStringLiteral("--host"), QStringLiteral("auto"));
    if (rest.size() == 2) {
        // Not on the command line, where other users' process lists would show it.
        const std::optional<QString> password = readSecret("Password");
        if (!password) {
            std::cerr << "error: no password on standard input\n";
            return 2;
        }
        // The password read becomes the third argument, so both ways of giving it continue alike:
        // rest[0] is the number, rest[1] the user, rest[2] the password.
        rest << *password;
    }
    if (rest.size() != 3) {
        std::cerr << "usage: quorvel-cli sign-in NUMBER USER [PASSWORD] [--host KEY]\n";
        return 2;
    }
    openStorage();
    const QString number = rest[0].trimmed();
    const auto server = QCoro::waitFor(BaseApi::getServerDetails(number, true));
    if (!server) {
        std::cout << "AuthFailed (no server record for " << number.toStdString() << ")\n";
        return 1;
    }
    // Reached only with a server record in hand, so an unknown number leaves the session's server
    // and the saved number as they were. Both are set before the sign-in starts.
    ServerSession::instance().setServer(*server);
    ServerSession::instance().setServerNumber(number);
    QCoro::waitFor(LocaleApi::saveServerID(number));

    AuthBloc auth;
    auth.authRegister(rest[1], rest[2], number, host);
    return reportSignIn(auth);
}

namespace {
template <class List>
void report(const char* kind, const List& list, bool fromCache, qint64 ms)
{
    std::cout << kind << ": " << list.size() << " (" << (fromCache ? "cache" : "network") << ", " << ms << " ms)\n";
}
}  // namespace

int runCatalogue(const QStringList& arguments)
{
    openStorage();
    startCache();
    const bool refresh = arguments.contains(QStringLiteral("--refresh"));
    // The switch is set on the class and not passed to the calls, so it covers the six loads below
    // and has to be cleared after the last one.
    CacheManager::setBypass(refresh);
    auto& api = IpTvApi::instance();
    QElapsedTimer timer;
    auto categories = [&](const char* kind, const char* action) {
        timer.restart();
        QString actionArgument = QString::fromLatin1(action);
        const auto list = QCoro::waitFor(api.getCategories(std::move(actionArgument)));
        report(kind, list, api.lastAnswerFromCache(), timer.elapsed());
    };
    categories("live categories", "get_live_categories");
    timer.restart();
    const auto live = QCoro::waitFor(api.getAllLiveChannels());
    // lastAnswerFromCache speaks of the latest answer, so it must be read before the next request
    // is made.
    report("live channels", live, api.lastAnswerFromCache(), timer.elapsed());
    categories("movie categories", "get_vod_categories");
    timer.restart();
    const auto movies = QCoro::waitFor(api.getAllMovieChannels());
    report("movies", movies, api.lastAnswerFromCache(), timer.elapsed());
    categories("series categories", "get_series_categories");
    timer.restart();
    const auto series = QCoro::waitFor(api.getAllSeriesChannels());
    report("series", series, api.lastAnswerFromCache(), timer.elapsed());
    CacheManager::setBypass(false);
    CacheManager::instance().shutdown();  // lets the worker finish its writes
    // Fails only when the three channel lists are all empty; a single filled one is enough for 0,
    // and the categories do not count.
    return live.empty() && movies.empty() && series.empty() ? 1 : 0;
}

// Times one decoder on an answer saved in a file, with no network or storage involved. The same
// bytes are decoded several times, 5 unless --repeat says otherwise, and the median is printed
// because a single slow run hardly moves it.
int runDecode(const QStringList& arguments)
{
    QStringList rest = arguments;
    int repeat = 5;
    const qsizetype repeatAt = rest.indexOf(QStringLiteral("--repeat"));
    if (repeatAt >= 0 && repeatAt + 1 < rest.size()) {
        // Text that toInt cannot read gives 0, and that or a negative number becomes 1. At least
        // one run is thus measured, which the median below depends on.
        repeat = std::max(1, rest.at(repeatAt + 1).toInt());
        rest.remove(repeatAt, 2);
    }
    if (rest.size() != 2) {
        std::cerr << "usage: quorvel-cli decode KIND FILE [--repeat N]   (KIND: live, movie, series, categories)\n";
        return 2;
    }
    QFile file(rest[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::cerr << "error: cannot read " << rest[1].toStdString() << '\n';
        return 1;
    }
    // Read the way the HTTP client hands over answers: one buffer with room past its end.
    QByteArray body;
    // Reserved before the append, so the data lands in the larger buffer: a file of 1000 bytes
    // asks for a capacity of 1128.
    body.reserve(qsizetype(file.size()) + 128);
    body.append(file.readAll());
    const QString kind = rest[0];
    std::vector<double> times;
    size_t count = 0;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (kind == QLatin1String("live"))
            count = IpTvApi::decodeLive(body).size();
        else if (kind == QLatin1String("movie"))
            count = IpTvApi::decodeMovies(body).size();
        else if (kind == QLatin1String("series"))
            count = IpTvApi::decodeSeries(body).size();
        else if (kind == QLatin1String("categories"))
            count = IpTvApi::decodeCategories(body).size();
        else {
            std::cerr << "error: unknown kind " << kind.toStdString() << '\n';
            return 2;
        }
        // Nanoseconds to milliseconds with the fraction kept: 2500000 becomes 2.5.
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With 5 runs this is index 2, the middle one; with 4 it is also index 2, the upper of the two
    // middle values. The list must be sorted first.
    std::cout << "records " << count << "\nmedian_ms " << times[times.size() / 2] << '\n';
    return 0;
}

}  // namespace quorvel::cli
