#pragma once

#include "repository/models/CatalogueRecords.h"
#include "repository/models/MovieDetail.h"
#include "repository/models/SerieDetails.h"
#include "repository/models/UserModel.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorvel {

// The provider panel's catalogue API. Every operation reads the stored profile, asks
// "<server_url>/player_api.php" with the account's credentials and an action, refuses HTML
// answers, decodes large answers off the UI thread, and never throws: failures give an empty
// list or none and one debug line.
class IpTvApi {
public:
    static IpTvApi& instance();

    QCoro::Task<CategoryList> getCategories(QString action);
    QCoro::Task<LiveList> getAllLiveChannels();
    QCoro::Task<MovieList> getAllMovieChannels();
    QCoro::Task<SerieList> getAllSeriesChannels();
    // The same lists, with none for a load that failed (network, status, HTML, broken JSON), so
    // that a holder can keep what it had. Only answers that decoded replace a cached one.
    QCoro::Task<std::optional<CategoryList>> loadCategories(QString action);
    QCoro::Task<std::optional<LiveList>> loadAllLiveChannels();
    QCoro::Task<std::optional<MovieList>> loadAllMovieChannels();
    QCoro::Task<std::optional<SerieList>> loadAllSeriesChannels();
    QCoro::Task<std::optional<MovieDetail>> getMovieDetails(QString vodId);
    QCoro::Task<std::optional<SerieDetails>> getSerieDetails(QString seriesId);
    QCoro::Task<EpgList> getEPGbyStreamId(QString streamId);

    // Whether the last answer of each full list came from the response cache (for diagnostics).
    bool lastAnswerFromCache() const { return lastFromCache_; }

    // The request address of an action for a profile; nullopt when the profile lacks its parts.
    static std::optional<QUrl> requestAddress(const UserModel& user, const QString& action, const QString& paramName = {},
                                              const QString& paramValue = {}, bool stripSlash = false);

    // Decoders shared with the CLI and the benchmarks: the very path the operations use. A JSON
    // value that is not an array gives an empty list.
    static CategoryList decodeCategories(const QByteArray& body);
    static LiveList decodeLive(const QByteArray& body);
    static MovieList decodeMovies(const QByteArray& body);
    static SerieList decodeSeries(const QByteArray& body);

private:
    IpTvApi() = default;
    bool lastFromCache_ = false;
};

// Stream addresses. Credentials are inserted with the characters that would change the
// address's structure (/ ? # % and blanks) percent-encoded.
QString generateLiveUrl(const UserModel& user, const QString& streamId, const QString& streamFormat);
QString generateLiveUrl(const UserModel& user, const QString& streamId);  // with the stored format
QString movieUrl(const UserModel& user, const QString& streamId, const QString& containerExtension);
QString episodeUrl(const UserModel& user, const QString& episodeId, const QString& containerExtension);
// A playlist profile's stream addresses come from its playlist, which a start reads behind the
// lists it shows from the cache: false until it is read (always true for a panel's profile).
bool streamAddressesKnown(const UserModel& user);
// Where the profile's full guide (XMLTV) is: a panel's xmltv.php, a playlist's guide addresses.
QStringList guideAddresses(const UserModel& user);
// Waits until the current profile's stream addresses are known.
QCoro::Task<void> streamAddressesReady();
// A past programme of a live channel's archive: `start` is "YYYY-MM-DD:HH-MM" in the panel's zone.
QString timeshiftUrl(const UserModel& user, const QString& streamId, int minutes, const QString& start);

}  // namespace quorvel
