/*
 * Turns the hosts of the current ServerSession record into picker entries, read afresh on each
 * call so that a change of server shows at once. The picker's visibility, its list and the check
 * of a chosen key rest on offeredHostKeys().
 */
#include "presentation/auth/HostChoices.h"

#include "main/Translations.h"
#include "repository/api/ServerSession.h"

#include <QVariantMap>

namespace quorvel {

QStringList offeredHostKeys()
{
    QStringList keys;
    const auto& server = ServerSession::instance().server();
    // Without a record, or with hosts that are not a JSON object, the list stays empty and only
    // "auto" passes isOfferedHost().
    if (server && server->hosts.is_object())
        for (const auto& [key, value] : server->hosts.items())
            keys.append(QString::fromStdString(key));
    return keys;
}

bool hostPickerOffered() { return ServerSession::instance().hostChoiceAllowed() && !offeredHostKeys().isEmpty(); }

QVariantList hostChoiceList()
{
    QVariantList choices{QVariantMap{{QStringLiteral("value"), QStringLiteral("auto")}, {QStringLiteral("label"), hostChoiceLabel(QStringLiteral("auto"))}}};
    for (const QString& key : offeredHostKeys())
        choices.append(QVariantMap{{QStringLiteral("value"), key}, {QStringLiteral("label"), key}});
    return choices;
}

QString hostChoiceLabel(const QString& key)
{
    return key == QLatin1String("auto") ? Translations::instance().tr(QStringLiteral("host_auto")) : key;
}

bool isOfferedHost(const QString& key) { return key == QLatin1String("auto") || offeredHostKeys().contains(key); }

}  // namespace quorvel
