#pragma once

// The logic of the sign-in screens: the splash decision, the server-number step, the credentials
// step (with the host choice) and the combined TV screen. QML shows the controls and calls one
// method per user action.

#include <QDir>
#include <QObject>
#include <QUrl>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class AuthBloc;

// "/": decides where a start leads.
class SplashController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SplashController(QObject* parent = nullptr);
    // After the first frame; `width` is the screen's width (logged).
    Q_INVOKABLE void start(double width);

private:
    QCoro::Task<void> run();
    QCoro::Task<void> navigate(QString route);
    void onAuthState();
    bool waitingForUser_ = false;
    bool navigating_ = false;
};

// Shared by the register screens: the provider's name, the host choice and the sign-in result.
class RegisterController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString providerName READ providerName NOTIFY changed)
    Q_PROPERTY(bool hostPickerVisible READ hostPickerVisible NOTIFY changed)
    Q_PROPERTY(QStringList hostKeys READ hostKeys NOTIFY changed)
    Q_PROPERTY(QString chosenHost READ chosenHost NOTIFY changed)
    // The host sheet's entries: "auto" first, then one per host key (keys, never addresses).
    Q_PROPERTY(QVariantList hostChoices READ hostChoices NOTIFY changed)
    Q_PROPERTY(QString chosenHostLabel READ chosenHostLabel NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Where the desktop's file chooser opens: the user's home folder.
    Q_PROPERTY(QUrl homeFolder READ homeFolder CONSTANT)
public:
    explicit RegisterController(QObject* parent = nullptr);
    static QUrl homeFolder() { return QUrl::fromLocalFile(QDir::homePath()); }

    QString providerName() const;
    bool hostPickerVisible() const;
    QStringList hostKeys() const;
    QString chosenHost() const { return chosenHost_; }
    QVariantList hostChoices() const;
    QString chosenHostLabel() const;
    bool loading() const;

    Q_INVOKABLE void chooseHost(const QString& key);
    // "/register": user name and password for the current server.
    Q_INVOKABLE void submit(const QString& username, const QString& password);
    // "/register-tv": server number, user name and password in one step.
    Q_INVOKABLE void submitTv(const QString& serverNumber, const QString& username, const QString& password);
    // "/register-address": a panel named by its address, with user name and password.
    Q_INVOKABLE void submitAddress(const QString& address, const QString& username, const QString& password);
    // "/register-playlist": an M3U playlist (address or file) and an optional guide address.
    Q_INVOKABLE void submitPlaylist(const QString& source, const QString& guide);
    // The back button of "/register": forget the server and return to the server-number step.
    Q_INVOKABLE void back();

signals:
    void changed();

private:
    QCoro::Task<void> registerOnTv(QString serverNumber, QString username, QString password);
    void onAuthState();
    QString chosenHost_ = QStringLiteral("auto");
    bool awaitingResult_ = false;
    bool fetching_ = false;
};

// "/intro": the server-number step.
class IntroController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
public:
    explicit IntroController(QObject* parent = nullptr);
    bool busy() const { return busy_; }
    // On opening: no server is chosen yet.
    Q_INVOKABLE void opened();
    Q_INVOKABLE void submit(const QString& serverNumber);

signals:
    void changed();

private:
    QCoro::Task<void> lookUp(QString number);
    bool busy_ = false;
};

// The ways to sign in: a server number (only where a server directory is set), a panel address,
// or a playlist; the buttons under each sign-in form switch between them.
class SignInWays : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool numberOffered READ numberOffered CONSTANT)
public:
    explicit SignInWays(QObject* parent = nullptr);
    static bool numberOffered();
    // The screen where a user without a saved profile signs in.
    static QString firstRoute();
    // "number", "address" or "playlist": that way's screen takes the place of the current one.
    Q_INVOKABLE void open(const QString& way);
};

// Looks a server number up, makes its record the current one, stores both and applies the
// provider's colours. False (with the current record cleared) when there is no such server.
QCoro::Task<bool> chooseServer(QString number);


}  // namespace quorvel
