#include "ai/network/CertificateTrust.h"
#include "ServiceFixture.h"
#include "ai/network/OpenAIPrompt.h"

#include <QFile>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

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

class CertificateTrustTest : public ServiceFixture {
protected:
    // Trust is process-wide: every test starts from, and leaves, the system's own.
    ~CertificateTrustTest() override { QSslConfiguration::setDefaultConfiguration(m_systemTrust); }

    // One chat turn over TLS to the fake service; its outcome.
    ChatTurn::Outcome turnOverTls(FakeOpenAIServer& tlsServer)
    {
        tlsServer.enqueue(FakeOpenAIServer::chatAnswer({"secure"}));
        ServiceEnvironment secure = environment();
        secure.scheme = QStringLiteral("https");
        secure.port = tlsServer.port();
        std::optional<ChatTurn::Outcome> outcome;
        ChatTurn* turn = OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), secure)
                             .streamChat(QStringLiteral("abc"), [](const QString&) {});
        QObject::connect(turn, &ChatTurn::ended, [&outcome](ChatTurn::Outcome end, const QString&) { outcome = end; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 10000));
        return outcome.value_or(ChatTurn::Outcome::Cancelled);
    }

private:
    const QSslConfiguration m_systemTrust = QSslConfiguration::defaultConfiguration();
};

// Nothing is read at start or for a plain request; what waits for a request over TLS runs on the GUI
// thread once the authority is read, off it, and the request then trusts it. The trust is taken once
// per process, so this is the suite's only test that lets it be taken.
TEST_F(CertificateTrustTest, AuthorityNamedBySslCertFileIsTrustedAtTheFirstTlsRequest)
{
    ScopedVariable file("SSL_CERT_FILE", kData + QStringLiteral("/localhost-cert.pem"));
    const QSslCertificate authority = QSslCertificate::fromPath(kData + QStringLiteral("/localhost-cert.pem")).value(0);
    ASSERT_FALSE(authority.isNull());
    const auto trusted = [&authority] {
        return QSslConfiguration::defaultConfiguration().caCertificates().contains(authority);
    };

    server.enqueue(FakeOpenAIServer::chatAnswer({"plain"}));
    std::optional<ChatTurn::Outcome> plain;
    ChatTurn* turn = OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), environment())
                         .streamChat(QStringLiteral("abc"), [](const QString&) {});
    QObject::connect(turn, &ChatTurn::ended, [&plain](ChatTurn::Outcome end, const QString&) { plain = end; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return plain.has_value(); }, 10000));
    EXPECT_FALSE(trusted()) << "read before any request over TLS";

    QObject context;
    bool plainRan = false;
    afterCertificateTrustFor(QUrl(QStringLiteral("http://localhost/")), &context, [&] { plainRan = true; });
    EXPECT_TRUE(plainRan) << "a plain request waits for nothing";
    EXPECT_FALSE(trusted());
    std::optional<bool> trustedWhenRun;
    afterCertificateTrustFor(QUrl(QStringLiteral("https://localhost/")), &context, [&] {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        trustedWhenRun = trusted();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return trustedWhenRun.has_value(); }, 10000));
    EXPECT_TRUE(*trustedWhenRun);

    FakeOpenAIServer tlsServer(serverTls());
    EXPECT_EQ(turnOverTls(tlsServer), ChatTurn::Outcome::Completed);
    EXPECT_TRUE(trusted());
}

TEST_F(CertificateTrustTest, AuthoritiesInEveryFolderOfSslCertDirAreAdded)
{
    QTemporaryDir empty;
    QTemporaryDir folder;
    QFile::copy(kData + QStringLiteral("/folder-ca.pem"), folder.filePath(QStringLiteral("folder-ca.pem")));
    QFile notes(folder.filePath(QStringLiteral("README")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a certificate\n");
    notes.close();
    const QSslCertificate folderAuthority = QSslCertificate::fromPath(kData + QStringLiteral("/folder-ca.pem"))
                                                .value(0);
    ASSERT_FALSE(folderAuthority.isNull());
    ASSERT_FALSE(QSslConfiguration::defaultConfiguration().caCertificates().contains(folderAuthority));

    ScopedVariable dir("SSL_CERT_DIR", empty.path() + QLatin1Char(':') + folder.path());
    trustCertificatesFromEnvironment();
    EXPECT_TRUE(QSslConfiguration::defaultConfiguration().caCertificates().contains(folderAuthority));
}

} // namespace
