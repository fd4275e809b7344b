/*
 * Makes two separate certificate chains with the openssl command-line tool, once per test process,
 * and hands out their file paths. Each chain has its own authority, and only the first one's
 * authority file is handed out, so the second server certificate does not verify against it. The
 * files stay until the program exits.
 */
#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace quorvel::test {

namespace {

bool openssl(const QStringList& arguments, const QString& directory)
{
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(QStringLiteral("openssl"), arguments);
    // Waiting also fails when the program could not be started, so a missing openssl ends up here
    // as well as a timeout or a non-zero exit code.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "openssl " << arguments.join(QLatin1Char(' ')).toStdString() << ": " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// An authority `name` and a server certificate for 127.0.0.1 signed by it, in `dir`.
void makeChain(const QString& dir, const QString& name)
{
    const QString ext = dir + QLatin1Char('/') + name + QStringLiteral("-ext.cnf");
    QFile file(ext);
    if (file.open(QIODevice::WriteOnly))
        file.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    // Closing flushes the buffered text, so the last openssl call below reads the complete
    // extension file.
    file.close();
    // Makes the self-signed authority; for the name "trusted" it writes trusted-ca.key and
    // trusted-ca.pem. With -nodes the key is unencrypted, so no passphrase is asked for. Relative
    // names resolve in dir, the working directory.
    openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), name + QStringLiteral("-ca.key"), QStringLiteral("-out"), name + QStringLiteral("-ca.pem"),
             QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-subj"), QStringLiteral("/CN=Quorvel test authority ") + name},
            dir);
    // Makes the server's key and a signing request, which is not yet a certificate.
    openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
             name + QStringLiteral("-server.key"), QStringLiteral("-out"), name + QStringLiteral("-server.csr"), QStringLiteral("-subj"),
             QStringLiteral("/CN=127.0.0.1")},
            dir);
    openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), name + QStringLiteral("-server.csr"), QStringLiteral("-CA"),
             name + QStringLiteral("-ca.pem"), QStringLiteral("-CAkey"), name + QStringLiteral("-ca.key"), QStringLiteral("-CAcreateserial"),
             QStringLiteral("-out"), name + QStringLiteral("-server.pem"), QStringLiteral("-days"), QStringLiteral("30"), QStringLiteral("-extfile"),
             ext},
            dir);
}

}  // namespace

const TestCertificates& TestCertificates::get()
{
    // The folder is a static built before the certificates, so its files outlast this call and
    // later calls return the same paths without running openssl again.
    static QTemporaryDir dir;
    static const TestCertificates certificates = [] {
        makeChain(dir.path(), QStringLiteral("trusted"));
        makeChain(dir.path(), QStringLiteral("stranger"));
        const QString d = dir.path() + QLatin1Char('/');
        return TestCertificates{d + QStringLiteral("trusted-ca.pem"), d + QStringLiteral("trusted-server.pem"), d + QStringLiteral("trusted-server.key"),
                                d + QStringLiteral("stranger-server.pem"), d + QStringLiteral("stranger-server.key")};
    }();
    return certificates;
}

}  // namespace quorvel::test
