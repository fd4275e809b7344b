#pragma once

#include <QString>
#include <QTemporaryDir>

namespace quorvel::test {

// A throw-away certificate authority and a server certificate for 127.0.0.1 signed by it, plus a
// second, unrelated authority's server certificate that nobody trusts. Made with the openssl tool
// once per test program.
struct TestCertificates {
    QString authority;       // PEM: the authority a test trusts (QUORVEL_EXTRA_CA_CERTS)
    QString serverCert;      // PEM: 127.0.0.1, signed by `authority`
    QString serverKey;
    QString strangerCert;    // PEM: 127.0.0.1, signed by an authority nobody trusts
    QString strangerKey;

    static const TestCertificates& get();
};

}  // namespace quorvel::test
