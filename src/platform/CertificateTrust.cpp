/*
 * Gathers the PEM certificate authorities in the file named by SSL_CERT_FILE and in every file of
 * each folder listed in SSL_CERT_DIR, then adds them to Qt's default TLS configuration. The
 * deferred entry point does this at most once per process, on the first https address.
 */
#include "platform/CertificateTrust.h"

#include <QDir>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <mutex>

void trustCertificatesFromEnvironment()
{
    QList<QSslCertificate> authorities;
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (!file.isEmpty())
        authorities += QSslCertificate::fromPath(file, QSsl::Pem);
    // An unset variable or an empty entry between colons gives no folder, so no wildcard over the
    // working directory is read.
    const QStringList folders = qEnvironmentVariable("SSL_CERT_DIR").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders)
        authorities += QSslCertificate::fromPath(QDir(folder).filePath(QStringLiteral("*")), QSsl::Pem,
                                                 QSslCertificate::PatternSyntax::Wildcard);
    // When nothing was found, the default configuration stays untouched.
    if (authorities.isEmpty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void trustCertificatesFromEnvironmentBefore(const QUrl& address)
{
    if (address.scheme() != u"https")
        return;
    static std::once_flag trusted;
    // call_once makes concurrent first requests wait for a single load, so the authorities are
    // never added twice.
    std::call_once(trusted, trustCertificatesFromEnvironment);
}
