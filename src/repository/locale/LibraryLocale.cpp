/*
 * Keeps the favourites and the continue-watching lists of the current profile, each as one JSON
 * text under its own key in a shared container. Reading goes through LibraryStore::readText() and
 * then to a worker for parsing; saving encodes the records and ends in LibraryStore::writeText(),
 * which sets an unreadable old value aside before replacing it. The watching lists take one more
 * step, in which their stream addresses change between the stored form and the playable one.
 * Failures are logged under the caller's message and come back as an empty list or false.
 */
#include "repository/locale/LibraryLocale.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/WorkerDecode.h"
#include "repository/api/StoredStreamAddress.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

namespace quorvel {

namespace {

// The continue-watching lists live in this container as well; only the suffix of the key tells
// them apart from the favourites.
JsonContainer& favorites() { return Storage::container(QString::fromLatin1(Storage::kFavorites)); }

// No stored list gives an empty one without a log line. A text that fails to parse is logged, and
// the caller gets whatever value the decoding returned with its error.
template <class List>
QCoro::Task<List> readList(std::string suffix, QString errorMessage)
{
    std::optional<std::string> text;
    try {
        text = LibraryStore::readText(suffix);
    } catch (const std::exception& e) {
        debugLine(lcStorage(), errorMessage, e.what());
        co_return List();
    }
    if (!text)
        co_return List();
    // The text is moved into the worker's task, so parsing a long list does not hold up the
    // calling thread.
    QFuture<Decoded<List>> decoded = decodeOnWorker<List>(std::move(*text), [](const std::string& t) { return List::parse(t); });
    Decoded<List> result = co_await decoded;
    if (!result.error.empty())
        debugLine(lcStorage(), errorMessage, result.error);
    co_return std::move(result.value);
}

// One entry that is not an object makes the whole text fail, as does anything after the closing
// bracket; the exception then ends up in the decoding result's error.
std::vector<WatchingModel> parseWatching(const std::string& text)
{
    std::vector<WatchingModel> list;
    json::Document document(text);
    json::guardParse([&] {
        for (auto element : document.rootArray()) {
            json::od::value value = element.value();
            if (value.type() != json::od::json_type::object)
                throw json::ParseError("a continue-watching entry is not an object");
            list.push_back(WatchingModel::read(value.get_object()));
        }
        document.expectEnd();
        return 0;
    });
    return list;
}

// Declared ahead of its definition because readWatching() needs it for writing a list again.
template <class Records>
std::vector<ordered_json> elementsOf(const Records& records);

// Entries as they go to disk: no password in their addresses.
std::vector<WatchingModel> storedForm(std::vector<WatchingModel> list)
{
    // Read once for the whole list, so that all entries are converted with the same profile.
    const auto profile = LocaleApi::getUser();
    for (WatchingModel& entry : list)
        entry.stream = storedStreamAddress(QString::fromStdString(entry.stream), profile).toStdString();
    return list;
}

// Reads like readList(), but then turns each address into its playable form, and may write the
// list back before returning it.
QCoro::Task<std::vector<WatchingModel>> readWatching(std::string suffix, QString errorMessage)
{
    std::optional<std::string> text;
    try {
        text = LibraryStore::readText(suffix);
    } catch (const std::exception& e) {
        debugLine(lcStorage(), errorMessage, e.what());
        co_return {};
    }
    if (!text)
        co_return {};
    QFuture<Decoded<std::vector<WatchingModel>>> decoded = decodeOnWorker<std::vector<WatchingModel>>(std::move(*text), &parseWatching);
    auto result = co_await decoded;
    if (!result.error.empty())
        debugLine(lcStorage(), errorMessage, result.error);
    // The profile's password goes back into the addresses; a list written by an older version
    // that still holds it is written again without it.
    const auto profile = LocaleApi::getUser();
    bool clear = false;
    for (WatchingModel& entry : result.value) {
        const QString stored = QString::fromStdString(entry.stream);
        // Tested on the address as stored, before the next step puts the password into it.
        clear = clear || holdsPassword(stored, profile);
        entry.stream = playableStreamAddress(stored, profile).toStdString();
    }
    // After a decoding error the list may be incomplete, and writing it would replace the stored
    // text with less than it held.
    if (clear && result.error.empty()) {
        // storedForm() works on a copy, so result.value keeps the playable addresses that the
        // caller is given.
        std::string text = LibraryStore::encode(elementsOf(storedForm(result.value)));
        std::string key = suffix;
        QString message = errorMessage;
        // The outcome is not needed here: writeText() logs a failure itself, and as the old text
        // then still has the password, a later read tries again.
        co_await LibraryStore::writeText(std::move(key), std::move(text), std::move(message));
    }
    co_return std::move(result.value);
}

template <class Records>
std::vector<ordered_json> elementsOf(const Records& records)
{
    std::vector<ordered_json> elements;
    elements.reserve(records.size());
    for (const auto& record : records)
        elements.push_back(record.toJson());
    return elements;
}

// Decides whether writeText() may simply replace a stored value. It has to be a JSON text with an
// array of objects and nothing after it; the fields inside the objects are not looked at, and a
// parse error counts as unreadable.
bool readable(const ordered_json& stored)
{
    if (!stored.is_string())
        return false;
    try {
        json::Document document(stored.get<std::string>());
        return json::guardParse([&] {
            for (auto element : document.rootArray())
                if (json::od::value(element.value()).type() != json::od::json_type::object)
                    return false;
            document.expectEnd();
            return true;
        });
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Joins the elements by hand into one array text, with ", " between them: two give "[{...},
// {...}]" and none gives "[]".
std::string LibraryStore::encode(const std::vector<ordered_json>& elements)
{
    std::string text = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i)
            text += ", ";
        text += json::dump(elements[i]);
    }
    return text + "]";
}

// Nothing is returned without a profile, for a missing key and for a stored null. A value of
// another type throws, so that callers log it instead of taking it for an empty list.
std::optional<std::string> LibraryStore::readText(const std::string& suffix)
{
    if (!LocaleApi::getUser())
        return std::nullopt;
    const auto stored = favorites().read(currentProfileKey(suffix));
    if (!stored || stored->is_null())
        return std::nullopt;
    if (!stored->is_string())
        throw json::ParseError("the stored list is not a JSON text");
    return stored->get<std::string>();
}

// The key is made from the profile that is current when this runs, not from one handed in. Without
// a profile nothing is written and the result is false.
QCoro::Task<bool> LibraryStore::writeText(std::string suffix, std::string text, QString errorMessage)
{
    QFuture<bool> written;
    try {
        if (!LocaleApi::getUser())
            co_return false;
        auto& container = favorites();
        const std::string key = currentProfileKey(suffix);
        // An unreadable old value is copied to a key of its own, ending in the time in
        // milliseconds, before the new text takes its place. A key that is not stored yet needs no
        // copy.
        if (const auto stored = container.read(key); stored && !readable(*stored)) {
            const std::string aside = key + ".unreadable-" + std::to_string(Clock::instance().nowMs());
            // This future can be dropped, because the next write saves the whole container, the
            // copy included.
            container.write(aside, *stored);
            debugLine(lcStorage(), QStringLiteral("Kept the unreadable stored list as ") + QString::fromStdString(aside));
        }
        written = container.write(key, std::move(text));
    } catch (const std::exception& e) {
        debugLine(lcStorage(), errorMessage, e.what());
        co_return false;
    }
    // Waits for the file and not just for memory, so true means that the list is on disk.
    const bool ok = co_await written;
    if (!ok)
        debugLine(lcStorage(), errorMessage, favorites().lastWriteError());
    co_return ok;
}

// The getters and the save methods meet only through the suffix: "fav-lives" here has to be the
// same in saveFavoriteLives(), or saved favourites would not be found again. The same goes for the
// other lists.
QCoro::Task<LiveList> FavoriteLocale::getFavLives() const
{
    std::string suffix = "fav-lives";
    QString errorMessage = QStringLiteral("Error: GetFav Lives: ");
    co_return co_await readList<LiveList>(std::move(suffix), std::move(errorMessage));
}
QCoro::Task<MovieList> FavoriteLocale::getFavMovies() const
{
    std::string suffix = "fav-movies";
    QString errorMessage = QStringLiteral("Error: GetFav Movie: ");
    co_return co_await readList<MovieList>(std::move(suffix), std::move(errorMessage));
}
QCoro::Task<SerieList> FavoriteLocale::getFavSeries() const
{
    std::string suffix = "fav-series";
    QString errorMessage = QStringLiteral("Error: GetFav Series: ");
    co_return co_await readList<SerieList>(std::move(suffix), std::move(errorMessage));
}

// The list given replaces the stored one whole, so callers pass all favourites and not only the
// new one. An empty list is stored as "[]".
QCoro::Task<bool> FavoriteLocale::saveFavoriteLives(std::vector<ChannelLive> list) const
{
    std::string suffix = "fav-lives";
    std::string text = LibraryStore::encode(elementsOf(list));
    QString errorMessage = QStringLiteral("Error: Fav Lives: ");
    co_return co_await LibraryStore::writeText(std::move(suffix), std::move(text), std::move(errorMessage));
}
QCoro::Task<bool> FavoriteLocale::saveFavoriteMovie(std::vector<ChannelMovie> list) const
{
    std::string suffix = "fav-movies";
    std::string text = LibraryStore::encode(elementsOf(list));
    QString errorMessage = QStringLiteral("Error: Fav Movie: ");
    co_return co_await LibraryStore::writeText(std::move(suffix), std::move(text), std::move(errorMessage));
}
QCoro::Task<bool> FavoriteLocale::saveFavoriteSerie(std::vector<ChannelSerie> list) const
{
    std::string suffix = "fav-series";
    std::string text = LibraryStore::encode(elementsOf(list));
    QString errorMessage = QStringLiteral("Error: Fav Series: ");
    co_return co_await LibraryStore::writeText(std::move(suffix), std::move(text), std::move(errorMessage));
}

// The entries come with playable addresses, which may contain the password, so they should go back
// to disk only through the save methods below.
QCoro::Task<std::vector<WatchingModel>> WatchingLocale::getWatchingMovies() const
{
    std::string suffix = "watch-movies";
    QString errorMessage = QStringLiteral("Error: Getwatch Movie: ");
    co_return co_await readWatching(std::move(suffix), std::move(errorMessage));
}
QCoro::Task<std::vector<WatchingModel>> WatchingLocale::getWatchingSeries() const
{
    std::string suffix = "watch-series";
    QString errorMessage = QStringLiteral("Error: Getwatch Series: ");
    co_return co_await readWatching(std::move(suffix), std::move(errorMessage));
}
QCoro::Task<bool> WatchingLocale::saveWatchingMovie(std::vector<WatchingModel> list) const
{
    std::string key = "watch-movies";
    // storedForm() has to run before the encoding, since writeText() stores the text just as it
    // gets it.
    std::string text = LibraryStore::encode(elementsOf(storedForm(std::move(list))));
    QString message = QStringLiteral("Error: watch Movie: ");
    co_return co_await LibraryStore::writeText(std::move(key), std::move(text), std::move(message));
}
// Differs from the movie version only in the key and the log message; the entries are of the same
// type and go through the same conversion.
QCoro::Task<bool> WatchingLocale::saveWatchSerie(std::vector<WatchingModel> list) const
{
    std::string key = "watch-series";
    std::string text = LibraryStore::encode(elementsOf(storedForm(std::move(list))));
    QString message = QStringLiteral("Error: watch Series: ");
    co_return co_await LibraryStore::writeText(std::move(key), std::move(text), std::move(message));
}

}  // namespace quorvel
