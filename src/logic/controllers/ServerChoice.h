#pragma once

// Making a directory record the current server: the process-wide record and number, and both
// stored for the next start. Used by the sign-in screens and by profile switching.

#include "repository/models/ServerModel.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quorvel {

QCoro::Task<void> makeServerCurrent(ServerModel record, QString number);

}  // namespace quorvel
