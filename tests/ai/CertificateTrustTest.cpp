#include "ai/network/CertificateTrust.h"
#include "ServiceFixture.h"
#include "TurnRecord.h"
#include "ai/network/OpenAIPrompt.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

#include <sys/stat.h>

namespace {

const QString kData = QStringLiteral(AI_TEST_DATA);

QSslConfiguration serverTls()
{
    QFile key(kData + QStringLiteral("/localhost-key.pem"));
    EXPECT_TRUE(key.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(QSslCertificate::fromPath(kData + QStringLiteral("/localhost-cert.pem")));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

// Sets an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const QString& value)
        : m_name(name)
    {
        qputenv(name, value.toLocal8Bit());
    }
    ~ScopedVariable() { qunsetenv(m_name); }

private:
    const char* m_name;
};

// Whether `authorities` let the first certificate of the PEM file `path` be verified.
bool trusts(X509_STORE* authorities, const QString& path)
{
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "r");
    if (!file)
        return false;
    X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    X509_STORE_CTX* check = X509_STORE_CTX_new();
    const bool verified = certificate && X509_STORE_CTX_init(check, authorities, certificate, nullptr) == 1
        && X509_verify_cert(check) == 1;
    X509_STORE_CTX_free(check);
    X509_free(certificate);
    return verified;
}

class CertificateTrustTest : public ServiceFixture {};

// Nothing is read at start or for a plain request; what waits for a request over TLS runs on the GUI
// thread once the authorities are read, off it, and the request then trusts them. The trust is taken
// once per process, so this is the suite's only test that lets it be taken.
TEST_F(CertificateTrustTest, AuthorityNamedBySslCertFileIsTrustedAtTheFirstTlsRequest)
{
    ScopedVariable file("SSL_CERT_FILE", kData + QStringLiteral("/localhost-cert.pem"));

    server.enqueue(FakeOpenAIServer::chatAnswer({"plain"}));
    std::optional<ChatTurn::Outcome> plain;
    ChatTurn* turn = OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), environment())
                         .streamChat(QStringLiteral("abc"), [](const QString&) {});
    QObject::connect(turn, &ChatTurn::ended, [&plain](ChatTurn::Outcome end, const QString&) { plain = end; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.has_value(); }, 10000));
    EXPECT_EQ(plain, ChatTurn::Outcome::Completed);

    QObject context;
    bool plainRan = false;
    afterCertificateTrustFor(QUrl(QStringLiteral("http://localhost/")), &context, [&] { plainRan = true; });
    EXPECT_TRUE(plainRan) << "a plain request waits for nothing";
    std::optional<QThread*> ranOn;
    afterCertificateTrustFor(QUrl(QStringLiteral("https://localhost/")), &context,
                             [&] { ranOn = QThread::currentThread(); });
    EXPECT_FALSE(ranOn.has_value()) << "read before any request over TLS";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranOn.has_value(); }, 10000));
    EXPECT_EQ(*ranOn, context.thread());

    FakeOpenAIServer tlsServer(serverTls());
    tlsServer.enqueue(FakeOpenAIServer::chatAnswer({"secure"}));
    ServiceEnvironment secure = environment();
    secure.scheme = QStringLiteral("https");
    secure.port = tlsServer.port();
    TurnRecord record;
    streamInto(record, OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), secure),
               QStringLiteral("abc"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 10000));
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed) << record.error.toStdString();
    EXPECT_EQ(record.pieces, QStringList{"secure"});
}

TEST_F(CertificateTrustTest, AuthoritiesOfTheSystemAndOfEveryFolderOfSslCertDirAreRead)
{
    QTemporaryDir empty;
    QTemporaryDir folder;
    QFile::copy(kData + QStringLiteral("/folder-ca.pem"), folder.filePath(QStringLiteral("folder-ca.pem")));
    QFile notes(folder.filePath(QStringLiteral("README")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a certificate\n");
    notes.close();
    // Named pipes, which no one writes: opened, they would hold the reading for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("pipe.pem"))).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(empty.filePath(QStringLiteral("named.pem"))).constData(), 0600), 0);
    const QString folderAuthority = kData + QStringLiteral("/folder-ca.pem");
    const QString systemBundle = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

    const std::shared_ptr<X509_STORE> before = readCertificateAuthorities();
    EXPECT_FALSE(trusts(before.get(), folderAuthority));
    EXPECT_TRUE(trusts(before.get(), systemBundle));

    ScopedVariable dir("SSL_CERT_DIR", empty.path() + QLatin1Char(':') + folder.path());
    // A file that cannot be read is told, and takes nothing else away.
    for (const QString& named :
         {folder.filePath(QStringLiteral("missing.pem")), empty.filePath(QStringLiteral("named.pem"))}) {
        SCOPED_TRACE(named.toStdString());
        ScopedVariable file("SSL_CERT_FILE", named);
        LogCapture log;
        const std::shared_ptr<X509_STORE> after = readCertificateAuthorities();
        EXPECT_TRUE(trusts(after.get(), folderAuthority));
        EXPECT_TRUE(trusts(after.get(), systemBundle));
        EXPECT_TRUE(log.contains(QStringLiteral("No certificate authority read from ") + named));
    }
}

} // namespace

namespace {

// A session that ends just after the first bar quits while the authorities are still being read; the
// process's exit handlers free the TLS library that reading uses.
TEST(CertificateTrustAtQuit, ProcessThatEndsWhileTheAuthoritiesAreReadExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < 5; ++run)
        EXPECT_EXIT(
            {
                readCertificateTrustInBackground();
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
}

} // namespace
