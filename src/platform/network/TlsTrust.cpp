#include "platform/network/TlsTrust.h"

#include "helpers/DebugLog.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <mutex>

namespace quorvel {

namespace {

QString addExtraAuthorities()
{
    const QString path = qEnvironmentVariable("QUORVEL_EXTRA_CA_CERTS");
    if (path.isEmpty())
        return {};
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
    if (extra.isEmpty())
        return QStringLiteral("QUORVEL_EXTRA_CA_CERTS names no readable PEM certificate: ") + path;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(extra);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return {};
}

}  // namespace

QString installTlsTrust()
{
    static std::once_flag once;
    static QString problem;
    std::call_once(once, [] {
        if (!QSslSocket::supportsSsl()) {
            problem = QStringLiteral("no TLS support: secure (https) addresses cannot be reached");
            debugLine(lcPlatform(), QStringLiteral("TLS: "), problem);
            return;
        }
        problem = addExtraAuthorities();
        if (!problem.isEmpty())
            debugLine(lcPlatform(), QStringLiteral("TLS: "), problem);
    });
    return problem;
}

}  // namespace quorvel
