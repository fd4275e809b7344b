#pragma once

// The notifications screen and the support dialog: the current provider record's messages and
// contacts, and opening a contact (only in a safe form).

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class ProviderMessagesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // [{ title, message, time }] newest first; empty texts for what is missing.
    Q_PROPERTY(QVariantList notifications READ notifications NOTIFY changed)
    Q_PROPERTY(bool hasNotifications READ hasNotifications NOTIFY changed)
    // [{ name, icon }]
    Q_PROPERTY(QVariantList contacts READ contacts NOTIFY changed)
    Q_PROPERTY(bool hasSupportLinks READ hasSupportLinks NOTIFY changed)
public:
    explicit ProviderMessagesController(QObject* parent = nullptr);

    QVariantList notifications() const;
    bool hasNotifications() const;
    QVariantList contacts() const;
    bool hasSupportLinks() const { return !contacts().isEmpty(); }

    // Opens contact `index` as a link when its address is safe; false (logged, nothing opened)
    // otherwise.
    Q_INVOKABLE bool openContact(int index);

signals:
    void changed();
};

}  // namespace quorvel
