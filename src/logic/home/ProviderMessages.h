#pragma once

// The provider's messages and support contacts from its directory record: notifications newest
// first, and the contacts that can be opened safely as links.

#include "repository/models/ServerModel.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace quorvel::messages {

// Newest first; those without a time go last, in their order.
std::vector<ServerNotification> sortedNotifications(const std::optional<ServerModel>& server);

struct SupportContact {
    QString name;  // "WhatsApp", "Website", "Facebook", "Telegram", "Instagram"
    QString icon;
    QString text;  // as the record gives it
};
// The present contacts (non-empty texts), in the order above.
std::vector<SupportContact> supportContacts(const std::optional<ServerModel>& server);

// The address a contact opens: web addresses (http, https) and the contact services' own forms
// (whatsapp:, tg:, mailto:, tel:); a bare phone number for WhatsApp becomes its web address, a
// bare Telegram name its t.me address. Anything else (file:, javascript:, custom handlers) is
// none: it is never opened.
std::optional<QUrl> safeContactAddress(const SupportContact& contact);

}  // namespace quorvel::messages
