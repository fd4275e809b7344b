#pragma once

// Which guides a profile imports: its provider's (a panel's xmltv.php, a playlist's guide
// addresses) unless the user added addresses of their own to them or put their own in their
// place. The user's addresses are kept per profile and sealed like the provider's, as guide
// addresses often carry an account in their query.

#include "repository/models/UserModel.h"

#include <QString>
#include <QStringList>

namespace quorvel::guide {

enum class AddressMode { Provider, Added, Replaced };

struct UserGuideAddresses {
    AddressMode mode = AddressMode::Provider;
    QStringList addresses;  // empty with Provider
};

// The user's choice for the profile.
UserGuideAddresses userGuideAddresses(const UserModel& user);
// The addresses an import reads, in order, without repeats.
QStringList importedGuideAddresses(const UserModel& user);

// Reads what the user typed: addresses separated by commas, blanks or new lines, each an http(s)
// address or an absolute path of a file (a file: address is taken as its path). Nothing (and the offending piece in `*bad`) when one is
// neither, or when nothing was typed.
std::optional<QStringList> parseGuideAddresses(const QString& typed, QString* bad = nullptr);
// Keeps the user's choice for the profile (Provider forgets their addresses).
void setUserGuideAddresses(const UserModel& user, const UserGuideAddresses& choice);

// An address as it may be shown: scheme, host and the path's last part, without an account,
// a password or a query (a file: its name).
QString shownGuideAddress(const QString& address);

}  // namespace quorvel::guide
