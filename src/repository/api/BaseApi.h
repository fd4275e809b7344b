#pragma once

#include "repository/models/ServerModel.h"

#include <QString>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorvel {

// The server directory: a record per server number at "<base>/Master/Servers/<number>.json".
class BaseApi {
public:
    // The directory base address: --directory URL, else QUORVEL_DIRECTORY, else the build's
    // setting (none unless the build was given one).
    static QString directoryBase();
    static void setDirectoryBase(const QString& base);
    static void configureFromArguments(const QStringList& arguments);

    // The record for a number, renamed to its Windows entry and stored as "server"; none when the
    // number has no record, the record is not offered on this platform, or anything fails.
    static QCoro::Task<std::optional<ServerModel>> getServerDetails(QString serverNumber, bool forceRefresh = false);
};

}  // namespace quorvel
