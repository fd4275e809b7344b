/*
 * Adds the extra authorities to Qt's default TLS configuration and, for engines with their own TLS
 * library, writes the system's and the extra authorities into one PEM file. Each public function
 * does its work once per process under its own once_flag and then returns the stored result, so
 * later changes to the environment variable have no effect.
 */
#include "platform/network/TlsTrust.h"

#include "helpers/DebugLog.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>

#include <mutex>

namespace quorvel {

namespace {

// Returns an empty text both when the variable is unset and when the certificates were added;
// other text describes the problem.
QString addExtraAuthorities()
{
    const QString path = qEnvironmentVariable("QUORVEL_EXTRA_CA_CERTS");
    if (path.isEmpty())
        return {};
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
    if (extra.isEmpty())
        return QStringLiteral("QUORVEL_EXTRA_CA_CERTS names no readable PEM certificate: ") + path;
    // The default configuration is handed out as a copy, so the extended one must be set back to
    // take effect. Connections that already took their configuration keep the old one.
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

QString trustedAuthoritiesFile()
{
    static std::once_flag once;
    static QString path;
    std::call_once(once, [] {
        // Safe to nest, since installTlsTrust waits on a different flag; calling this function
        // again from here would deadlock.
        installTlsTrust();
        if (qEnvironmentVariableIsEmpty("QUORVEL_EXTRA_CA_CERTS"))
            return;
        // Made afresh for each run (authorities are public, but the file must be the program's own).
        static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("quorvel-trust-XXXXXX")));
        // Every early return leaves path empty, the same answer as having no extra authorities.
        // The folder is static so that it outlives this lambda and is removed at exit.
        if (!folder.isValid())
            return;
        // The system's own list (the default configuration may load those only on demand) plus
        // the extra ones.
        QByteArray pem;
        for (const QSslCertificate& authority : QSslConfiguration::systemCaCertificates())
            pem += authority.toPem();
        for (const QSslCertificate& authority : QSslCertificate::fromPath(qEnvironmentVariable("QUORVEL_EXTRA_CA_CERTS"), QSsl::Pem))
            pem += authority.toPem();
        QSaveFile file(folder.filePath(QStringLiteral("authorities.pem")));
        // QSaveFile writes to a temporary file and renames it on commit, so path never names a
        // half-written list.
        if (pem.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size() || !file.commit()) {
            debugLine(lcPlatform(), QStringLiteral("TLS: the engines' authority file could not be written"));
            return;
        }
        path = file.fileName();
    });
    return path;
}

}  // namespace quorvel
