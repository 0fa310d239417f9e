/*
 * Builds a server TLS configuration from the certificate and EC key in the directory the build
 * names in LOOPBACK_TLS_DATA. It also points this process's certificate trust at that same
 * certificate file.
 */
#include "fakes/LoopbackTls.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslKey>

namespace {
const QString kData = QStringLiteral(LOOPBACK_TLS_DATA);
}

QSslConfiguration loopbackServerTls()
{
    QFile key(kData + QStringLiteral("/localhost-key.pem"));
    // Without the key no TLS server can be set up, so the whole test run stops here.
    if (!key.open(QIODevice::ReadOnly))
        qFatal("no loopback key");
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(QSslCertificate::fromPath(kData + QStringLiteral("/localhost-cert.pem")));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    // The server asks for no certificate from its clients.
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

void trustLoopbackCertificate()
{
    qputenv("SSL_CERT_FILE", QFile::encodeName(kData + QStringLiteral("/localhost-cert.pem")));
}
