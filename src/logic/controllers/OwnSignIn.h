#pragma once

// Signing in without a server number: to a panel named by its address, or with an M3U playlist.
// Either way the provider's record is made here and kept (see OwnProviders), the profile is
// stored as the current one and the record becomes the current server.

#include "repository/api/AuthApi.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quorvel {

QCoro::Task<SignInResult> signInWithAddress(QString address, QString username, QString password);

// `source`: an http(s) address or a local file; `guide`: an XMLTV address, or empty for the one
// the playlist names.
QCoro::Task<SignInResult> signInWithPlaylist(QString source, QString guide);

// The profile of a playlist: named after the account in its link, else its file or host.
UserModel playlistProfile(const QString& source, const QString& providerId);

}  // namespace quorvel
