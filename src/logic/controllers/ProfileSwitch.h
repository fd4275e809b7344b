#pragma once

// Switching to a saved profile: follow its server, sign in again when the provider moved the
// account to other hosts, and make it the current profile.

#include "repository/models/ServerModel.h"
#include "repository/models/UserModel.h"

#include <QCoro/QCoroTask>

namespace quorvel {

enum class SwitchFrom { Chooser, Dialog };

// Steps 2 and 3 of a switch. Returns the profile now current (the re-signed-in one when the
// hosts changed). The chooser lets errors through (it reports them); the dialog logs them and
// goes on with the old profile.
QCoro::Task<UserModel> switchToProfile(UserModel profile, SwitchFrom from);

// True when the profile's server address is one of the record's hosts ("/"s at the end ignored).
bool profileOnKnownHost(const UserModel& profile, const ServerModel& record);

}  // namespace quorvel
