#pragma once

// The catalogue of a playlist profile. The playlist is fetched (or read from its file), parsed off
// the interface thread and turned into the answers a panel gives to the catalogue actions
// (categories, live streams, films, series, a film's or a series' details), so every screen,
// search, favourites and the home rows read it as they read a panel's. A reload that fails keeps
// the catalogue already read. Stream addresses come from the entries themselves, with the request
// headers the entries ask for.

#include "repository/playlist/M3uPlaylist.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace quorvel {

struct PlaylistSource {
    QString providerId;
    QString address;  // http(s) address or local file path
};

// Why a playlist could not be read.
enum class PlaylistFailure { None, Unreachable, Certificate, FileUnreadable, NotPlaylist, Empty };

struct PlaylistLoad {
    PlaylistFailure failure = PlaylistFailure::None;
    QString detail;  // for the debug console; never holds the address (it may carry the account)
    int entries = 0;
    QStringList guideAddresses;
    bool ok() const { return failure == PlaylistFailure::None; }
};

// One kind's categories of a parsed playlist, in the order their groups first appear.
struct PlaylistCategory {
    QString id;
    QString name;
    bool adult = false;
};

// What the panel answers are made from: one parsed playlist with its categories and series. The
// long lists are written when they are asked for (on a worker), not kept.
struct PlaylistAnswers {
    playlist::Playlist playlist;
    std::vector<PlaylistCategory> liveCategories, movieCategories, seriesCategories;
    std::vector<quint32> categoryOf;  // entry index -> its category in its kind's list
    QHash<QString, std::vector<quint32>> seriesEpisodes;  // series id -> entry indexes
    std::vector<QString> seriesOrder;  // series ids in the order their first episodes appear
    QHash<QString, HttpHeaders> headersByAddress;  // only entries that ask for headers

    // The answer to a list action ("get_live_streams", "get_vod_categories", ...); null when the
    // action is no list.
    QByteArray list(const QString& action) const;
};

class PlaylistCatalogue : public QObject {
    Q_OBJECT
public:
    static PlaylistCatalogue& instance();

    // A playlist source given by the user in the form it is stored and loaded: an http(s) address
    // (http:// added when a host is typed without a scheme), or an absolute local file path
    // ("file://" accepted). Empty when it is neither.
    static QString normalizedSource(const QString& typed);
    static bool isLocalSource(const QString& source) { return source.startsWith(QLatin1Char('/')); }

    // Reads the source and, when it holds a usable playlist, makes it the catalogue. `fresh`
    // skips the response cache. On failure the catalogue read before stays.
    QCoro::Task<PlaylistLoad> load(PlaylistSource source, bool fresh);

    // The answer a panel would give to `action` (with `parameter`: a vod_id or series_id) for the
    // playlist profile of `providerId`: its playlist is loaded first when it is not yet. None when
    // it cannot be had.
    QCoro::Task<std::optional<QByteArray>> answer(QString providerId, QString action, QString parameter);

    // Stream addresses come from the entries: false while the playlist of `providerId` is not yet
    // read (a start answers the lists from the cache and reads the playlist behind them).
    bool streamsKnown(const QString& providerId) const;
    // Waits until the playlist of `providerId` is read (at once when it is, or when the profile
    // has no playlist).
    QCoro::Task<void> streamsReady(QString providerId);

    // Forgets what the cache keeps of a provider's playlist (its download and the answers made
    // from it), when the provider itself is forgotten.
    void forgetCached(const QString& providerId, const QString& address);

    // A refresh wants the playlist read anew on the next answer; answers fail while the last such
    // reading failed and the refresh is open (so the screens keep what they show).
    void requestReload() { reloadRequested_ = true; }

    // The entry of a stream id of the loaded playlist.
    std::optional<playlist::Entry> entry(const QString& id) const;
    // The headers the entry playing at `address` asks for (User-Agent, Referer); none when it asks
    // for none.
    std::optional<HttpHeaders> headersFor(const QString& address) const;
    const QString& loadedProvider() const { return providerId_; }
    // Forgets the catalogue; a reading under way when it is forgotten is dropped.
    void clear();

    // Builds the answers of a parsed playlist (on a worker: it is heavy for big playlists).
    static std::shared_ptr<const PlaylistAnswers> build(playlist::Playlist playlist);

signals:
    void loadFinished();

private:
    PlaylistCatalogue();
    QCoro::Task<PlaylistLoad> loadNow(PlaylistSource source, bool fresh);
    QCoro::Task<bool> ensureLoaded(QString providerId);
    void readBehind(const QString& providerId);
    void readBehindNow();
    // The kept answer to a list action of a playlist not read yet; none when there is none, or
    // when it may not belong to the playlist the profile reads now.
    std::optional<QByteArray> keptList(const QString& providerId, const QString& action) const;
    void keepList(const QString& providerId, const QString& action, const QByteArray& list) const;
    // A newly read playlist whose stamp differs from the one the kept answers were made from
    // makes them go.
    void adoptStamp(const QString& providerId, const QString& stamp) const;

    QString providerId_;
    std::shared_ptr<const PlaylistAnswers> answers_;
    QString stamp_;  // of the playlist answers_ were made from
    quint64 generation_ = 0;
    QTimer readBehind_;
    QString readBehindFor_;  // counts the times the catalogue was forgotten
    bool reloadRequested_ = false;
    bool lastReloadFailed_ = false;
    qint64 loadedAtMs_ = 0;
    bool loading_ = false;
    PlaylistLoad lastLoad_;
};

}  // namespace quorvel
