#pragma once

// The logic of the profile screens: the chooser at start ("/users-list"), the profile dialog of
// the settings, the profile summary card and the account screen.

#include "repository/models/UserModel.h"

#include <QObject>
#include <QVariantList>

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

// A profile as the screens show it: shown name, server label, avatar initials and colour.
QVariantMap profileEntry(const UserModel& profile, const QString& unknownName);

class ProfilesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(QVariantList profiles READ profiles NOTIFY changed)
    Q_PROPERTY(bool switching READ switching NOTIFY changed)
    // True for the settings dialog: the current profile is marked and cannot be chosen or removed.
    Q_PROPERTY(bool dialog MEMBER dialog_ NOTIFY changed)
public:
    explicit ProfilesController(QObject* parent = nullptr);

    bool loaded() const { return loaded_; }
    QVariantList profiles() const;
    bool switching() const { return switching_; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void switchTo(int index);
    Q_INVOKABLE void remove(int index);
    // The chooser's "add" buttons: the TV register screen on a TV, the intro screen otherwise.
    Q_INVOKABLE void addUser();
    // Grid columns for a width: 5 from 1024 (or on a TV), 3 from 600, else 2.
    Q_INVOKABLE static int columnsFor(double width);

signals:
    void changed();
    // The switch is over and the stack replaced: dialogs close themselves.
    void switched();

private:
    QCoro::Task<void> runSwitch(UserModel profile);
    QCoro::Task<void> runRemove(UserModel profile);
    bool isActive(const UserModel& profile) const;

    std::vector<UserModel> profiles_;
    bool loaded_ = false;
    bool switching_ = false;
    bool dialog_ = false;
};

// `UserProfileCard` and `AccountInfoScreen`: rows of the current (or given) profile.
class AccountController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString initials READ initials NOTIFY changed)
    Q_PROPERTY(QString serverLabel READ serverLabel NOTIFY changed)
    // The account's user name, "—" when the panel gave none (the account screen shows it).
    Q_PROPERTY(QString username READ username NOTIFY changed)
    Q_PROPERTY(QVariantList cardRows READ cardRows NOTIFY changed)
    Q_PROPERTY(QVariantList infoRows READ infoRows NOTIFY changed)
public:
    explicit AccountController(QObject* parent = nullptr);

    QString name() const;
    QString initials() const;
    QString serverLabel() const;
    QString username() const;
    // The summary card: server number (when present; the kind and host for an address or a
    // playlist), expiration date, max connections, status.
    QVariantList cardRows() const;
    // The account screen: status, expiry, days remaining, trial, connections, created, timezone.
    QVariantList infoRows() const;

    void setProfile(std::optional<UserModel> profile);

    // Formatting rules of the account screen, public for tests.
    static QString formatAccountDate(const std::optional<std::string>& text);
    // "" when the expiry is not a number; "expired"; or "N days_left".
    static QString daysRemaining(const std::optional<std::string>& expDate);
    // A panel's account status in the user's language ("Active", "Expired"); others as sent.
    static QString statusText(const std::string& status);

signals:
    void changed();

private:
    std::optional<UserModel> profile_;
    bool followAuth_ = true;
};


}  // namespace quorvel
