/*
 * Puts the record and number into the session before the first co_await, so code running during
 * the two writes already sees them.
 */
#include "logic/controllers/ServerChoice.h"

#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"

namespace quorvel {

QCoro::Task<void> makeServerCurrent(ServerModel record, QString number)
{
    auto& session = ServerSession::instance();
    session.setServer(record);
    session.setServerNumber(number);
    co_await LocaleApi::saveServerID(number);
    co_await LocaleApi::saveServer(record);
}

}  // namespace quorvel
