#pragma once

// Providers the program records itself, for subscribers who have no server number: a panel
// address typed with user name and password, or an M3U playlist. Each gets an id of its own in
// the place of a server number ("@a…" for an address, "@p…" for a playlist), so its profiles,
// favourites and downloads are keyed apart from every directory server and from each other, and a
// later start finds its record here without asking any directory.

#include "repository/models/ServerModel.h"
#include "repository/models/UserModel.h"

#include <QFuture>
#include <QString>

#include <optional>

namespace quorvel {

enum class OwnProviderKind { Address, Playlist };

struct OwnProvider {
    QString id;
    OwnProviderKind kind = OwnProviderKind::Address;
    ServerModel record;
    QString playlistAddress;  // a playlist's http(s) address or local file
    QString guideAddress;     // its XMLTV guide, when the user gave one or the playlist names one
};

namespace own {

// A typed panel address in the form it is stored and asked: surrounding blanks gone, http:// added
// when no scheme is given, the API page and trailing slashes dropped ("panel.tv:8080/" and
// "http://panel.tv:8080/player_api.php" are the same panel). Empty when nothing usable was typed.
QString normalizedPanelAddress(const QString& typed);

// The id for an address or a playlist source; the same source always gives the same id.
QString providerId(OwnProviderKind kind, const QString& source);
bool isOwnProviderId(const QString& id);
bool isPlaylistProviderId(const QString& id);

// The record made for a panel that accepted a sign-in at `address`: the panel's name when its
// answer gives one, else the host's; the address as its one host; nothing else.
ServerModel recordForPanel(const UserModel& answer, const QString& address);
// The record of a playlist, named after `name`.
ServerModel recordForPlaylist(const QString& name);

// The stored provider of an id; none for an unknown id or an unreadable entry.
std::optional<OwnProvider> find(const QString& id);
// Stores (or replaces) a provider. Addresses holding secrets (a playlist link with the account in
// it) are kept protected, like passwords.
QFuture<bool> save(const OwnProvider& provider);
// Forgets the provider of an id once no stored profile (nor the current one) signs in with it:
// its record and its protected addresses go with its last profile. True when it was forgotten.
QFuture<bool> forgetIfUnused(const QString& id);

}  // namespace own

}  // namespace quorvel
