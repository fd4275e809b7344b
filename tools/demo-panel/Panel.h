#pragma once

#include "Catalogue.h"
#include "HttpServer.h"

#include <QDir>
#include <QMap>

namespace demo {

struct Account {
    QString password;
    QString status;  // Active, Expired, Disabled, Banned
};

// The demo provider: the server directory, the panel API, its streams and media files.
class Panel {
public:
    Panel(const CatalogueSize& size, QString mediaDir);

    void addAccount(const QString& user, const Account& account) { accounts_[user] = account; }
    // "USER:PASSWORD[:STATUS]"; the password may hold any character, ':' included.
    bool addAccountSpec(const QString& spec);

    void setPort(quint16 port) { port_ = port; }
    void setSecure(bool secure) { secure_ = secure; }
    // Answers shaped like widespread third-party panels: numbers where this panel sends text.
    void setNumericAnswers(bool numeric) { numericAnswers_ = numeric; }
    void setXmltv(bool offered) { xmltv_ = offered; }
    // The "server_url" the sign-in answer names as the base of every stream (none by default:
    // clients use the panel's own address). Tests name hostile ones.
    void setServerUrl(const QString& url) { serverUrl_ = url; }
    Response handle(const Request& request);

private:
    Response directory(const QString& number) const;
    Response playerApi(const Request& request) const;
    // "get.php?username=&password=&type=m3u_plus": the catalogue as an M3U playlist.
    Response m3u(const Request& request) const;
    Response xmltv(const Request& request, bool gzip) const;
    Response archive(const QStringList& parts) const;
    Response stream(const QStringList& segments) const;
    Response media(const QString& name) const;
    Response blob(const QString& name) const;
    Response vodHls(const QStringList& parts) const;
    bool authorised(const QString& user, const QString& password) const;
    QByteArray signInAnswer(const QString& user, const Account& account) const;
    QString base() const;

    Catalogue catalogue_;
    QDir mediaDir_;
    QMap<QString, Account> accounts_;
    quint16 port_ = 0;
    bool secure_ = false;
    bool xmltv_ = true;
    bool numericAnswers_ = false;
    QString serverUrl_;
};

}  // namespace demo
