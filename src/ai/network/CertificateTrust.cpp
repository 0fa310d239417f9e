#include "ai/network/CertificateTrust.h"

#include "ai/network/CurlMulti.h"
#include "platform/Log.h"

#include <QDir>
#include <QFutureWatcher>
#include <QPromise>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <mutex>
#include <thread>

#include <sys/stat.h>

namespace {

using Authorities = std::shared_ptr<X509_STORE>;

// The reading's thread, joined when the process ends: the TLS library it reads with is freed by an
// exit handler, and a reading still running then (a quit just after the first bar) used freed memory.
class ReadingThread {
public:
    explicit ReadingThread(std::thread thread)
        : m_thread(std::move(thread))
    {
    }
    ~ReadingThread() { m_thread.join(); }

private:
    std::thread m_thread;
};

QFuture<Authorities> trustReading()
{
    static std::once_flag started;
    static QFuture<Authorities> reading;
    std::call_once(started, [] {
        // Readied here, before the thread is kept below: exit handlers run in the reverse order of
        // their making, so the join comes before the TLS library's clean-up.
        readyCurl();
        QPromise<Authorities> promise;
        reading = promise.future();
        static ReadingThread reader(std::thread([promise = std::move(promise)]() mutable {
            promise.start();
            promise.addResult(readCertificateAuthorities());
            promise.finish();
        }));
    });
    return reading;
}

// Where libcurl itself looks for the system's authorities.
std::pair<QByteArray, QByteArray> systemAuthorities()
{
    readyCurl();
    CURL* probe = curl_easy_init();
    char* bundle = nullptr;
    char* folder = nullptr;
    curl_easy_getinfo(probe, CURLINFO_CAINFO, &bundle);
    curl_easy_getinfo(probe, CURLINFO_CAPATH, &folder);
    std::pair<QByteArray, QByteArray> paths{bundle, folder};
    curl_easy_cleanup(probe);
    return paths;
}

void loadFile(X509_STORE* store, const QString& file)
{
    // A named pipe would hold the reading, every request over TLS and the quit waiting for it.
    struct stat status {};
    const QByteArray name = QFile::encodeName(file);
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)
        || !X509_STORE_load_file(store, name.constData()))
        logWarning(QStringLiteral("No certificate authority read from %1").arg(file));
}

} // namespace

std::shared_ptr<X509_STORE> readCertificateAuthorities()
{
    std::shared_ptr<X509_STORE> store(X509_STORE_new(), X509_STORE_free);
    const auto [bundle, folder] = systemAuthorities();
    if (!bundle.isEmpty())
        X509_STORE_load_file(store.get(), bundle.constData());
    if (!folder.isEmpty()) // looked up by the hashes of their names, when a connection needs one
        X509_STORE_load_path(store.get(), folder.constData());

    const QString file = qEnvironmentVariable("SSL_CERT_FILE");
    if (!file.isEmpty())
        loadFile(store.get(), file);
    for (const QString& path : qEnvironmentVariable("SSL_CERT_DIR").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QDir authorities(path);
        // Every file, whatever its name: a folder made by hand has no hashed names.
        for (const QString& name : authorities.entryList(QDir::Files | QDir::Readable)) {
            if (!X509_STORE_load_file(store.get(), QFile::encodeName(authorities.filePath(name)).constData()))
                logDebug(QStringLiteral("Not a certificate: %1").arg(authorities.filePath(name)));
        }
    }
    ERR_clear_error(); // what failed to load is told above; it must not be taken for a later fault
    return store;
}

void readCertificateTrustInBackground()
{
    trustReading();
}

void afterCertificateTrustFor(const QUrl& address, QObject* context, std::function<void()> then)
{
    if (address.scheme() != u"https") {
        then();
        return;
    }
    const QFuture<Authorities> reading = trustReading();
    if (reading.isFinished()) {
        then();
        return;
    }
    // A child of the context: gone with it, and the answer comes on its thread. Not QFuture::then with
    // the context: Qt 6.4's asserts, on the reading thread, that the context is still there.
    auto* watcher = new QFutureWatcher<Authorities>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, then = std::move(then)] {
        watcher->deleteLater();
        then();
    });
    watcher->setFuture(reading);
}

void trustCertificateAuthorities(SSL_CTX* context)
{
    X509_STORE* const authorities = trustReading().result().get();
    X509_STORE_up_ref(authorities);
    SSL_CTX_set_cert_store(context, authorities);
}
