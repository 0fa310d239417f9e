#include "ai/network/CertificateTrust.h"

#include "base/MainQueue.h"

#include <QDir>
#include <QList>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include <future>
#include <mutex>
#include <thread>

namespace {
void readCertificateTrust()
{
    QSslSocket::supportsSsl(); // loads the TLS library and, where it needs them, the system's authorities
    trustCertificatesFromEnvironment();
}

std::shared_future<void> certificateTrustRead(std::launch policy)
{
    static std::mutex mutex;
    static std::shared_future<void> reading;
    const std::lock_guard lock(mutex);
    if (!reading.valid())
        reading = std::async(policy, readCertificateTrust).share();
    return reading;
}
} // namespace

void trustCertificatesFromEnvironment()
{
    QList<QSslCertificate> authorities;
    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (!file.isEmpty())
        authorities += QSslCertificate::fromPath(file, QSsl::Pem);
    const QStringList folders = qEnvironmentVariable("SSL_CERT_DIR").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& folder : folders)
        authorities += QSslCertificate::fromPath(QDir(folder).filePath(QStringLiteral("*")), QSsl::Pem,
                                                 QSslCertificate::PatternSyntax::Wildcard);
    if (authorities.isEmpty())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(authorities);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

void readCertificateTrustInBackground()
{
    certificateTrustRead(std::launch::async);
}

void trustCertificatesFromEnvironmentBefore(const QUrl& address)
{
    if (address.scheme() != u"https")
        return;
    certificateTrustRead(std::launch::deferred).wait();
}

void afterCertificateTrustFor(const QUrl& address, QObject* context, std::function<void()> then)
{
    if (address.scheme() != u"https") {
        then();
        return;
    }
    const std::shared_future<void> reading = certificateTrustRead(std::launch::async);
    if (reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        then();
        return;
    }
    std::thread([reading, context = QPointer<QObject>(context), then = std::move(then)] {
        reading.wait();
        MainQueue::post([context, then] {
            if (context)
                then();
        });
    }).detach();
}
