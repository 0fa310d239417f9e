// Requests to the service through the proxy of the environment, to a service name only the proxy
// resolves, as on a network that reaches the outside through its proxy alone.
#include "ServiceFixture.h"
#include "TurnRecord.h"
#include "ai/SpeechService.h"
#include "ai/network/OpenAIPrompt.h"
#include "ai/network/TransferFailure.h"
#include "fakes/FakeProxy.h"
#include "fakes/LoopbackTls.h"
#include "support/QtPrinters.h"
#include "support/ScopedVariable.h"

#include <QFile>
#include <QProcess>
#include <QSslKey>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <list>

namespace {

const char* const kProxyVariables[] = {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY",
                                       "all_proxy",   "ALL_PROXY",   "no_proxy",   "NO_PROXY"};

// A certificate for localhost and 127.0.0.1 that no authority of the test vouches for.
QSslConfiguration untrustedTls()
{
    QSslConfiguration tls = loopbackServerTls();
    QFile key(QStringLiteral(AI_TEST_DATA "/untrusted-key.pem"));
    EXPECT_TRUE(key.open(QIODevice::ReadOnly));
    tls.setLocalCertificateChain(QSslCertificate::fromPath(QStringLiteral(AI_TEST_DATA "/untrusted-cert.pem")));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
    return tls;
}

class ProxyTest : public ServiceFixture {
protected:
    ProxyTest()
    {
        trustLoopbackCertificate();
        // The run's own proxy settings, if any, are not the test's.
        for (const char* name : kProxyVariables)
            m_cleared.emplace_back(name);
        settings.set(Keys::OpenAIAPIHost, QStringLiteral("service.test"));
    }

    ServiceEnvironment secure()
    {
        ServiceEnvironment secure = environment();
        secure.scheme = QStringLiteral("https");
        secure.port = tlsServer.port();
        return secure;
    }

    TurnRecord chat(const ServiceEnvironment& environment)
    {
        TurnRecord record;
        streamInto(record, OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), environment),
                   QStringLiteral("abc"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 10000)) << "no end";
        return record;
    }

    std::optional<QByteArray> speak(const ServiceEnvironment& environment)
    {
        SpeechService speech(environment);
        QObject context;
        std::optional<std::optional<QByteArray>> audio;
        speech.fetchSpeechAudio(QStringLiteral("Read me"), &context,
                                [&](const SpeechAudio& result) { audio = result.audio; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return audio.has_value(); }, 10000)) << "no answer";
        return audio.value_or(std::nullopt);
    }

    FakeOpenAIServer tlsServer{loopbackServerTls()};
    FakeProxy proxy{{{QStringLiteral("service.test"), QHostAddress::LocalHost},
                     {QStringLiteral("other.test"), QHostAddress::LocalHost}}};

private:
    std::list<ScopedVariable> m_cleared;
};

TEST_F(ProxyTest, ChatAndSpeechGoThroughATunnelThatCarriesNoKey)
{
    ScopedVariable variable("https_proxy", proxy.address());
    tlsServer.enqueue(FakeOpenAIServer::chatAnswer({"Hel", "lo"}));
    tlsServer.enqueue(FakeOpenAIServer::plainAnswer(200, "OK", "audio/mpeg", "ID3 tunnelled"));

    const TurnRecord record = chat(secure());
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed) << record.error.toStdString();
    EXPECT_EQ(record.pieces, (QStringList{"Hel", "lo"}));
    EXPECT_EQ(speak(secure()), QByteArray("ID3 tunnelled"));

    const QByteArray connect = "CONNECT service.test:" + QByteArray::number(tlsServer.port()) + " HTTP/1.1";
    ASSERT_EQ(proxy.requests().size(), 2);
    for (const FakeProxy::Request& request : proxy.requests()) {
        EXPECT_EQ(request.line, connect);
        EXPECT_FALSE(request.headers.contains("authorization")) << "the key went to the proxy";
    }
    ASSERT_EQ(tlsServer.requests().size(), 2);
    EXPECT_EQ(tlsServer.requests()[0].header("authorization"), "Bearer sk-test");
    EXPECT_EQ(tlsServer.requests()[1].path, "/v1/audio/speech");
}

// The proxy's certificate is trusted as the service's is, by the authorities the environment names.
TEST_F(ProxyTest, AProxyOverTlsIsTrustedByTheSameAuthoritiesAsTheService)
{
    FakeProxy tlsProxy({{QStringLiteral("service.test"), QHostAddress::LocalHost}}, loopbackServerTls());
    ScopedVariable variable("https_proxy", tlsProxy.address());
    tlsServer.enqueue(FakeOpenAIServer::chatAnswer({"through TLS"}));
    const TurnRecord record = chat(secure());
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed) << record.error.toStdString();
    EXPECT_EQ(record.pieces, QStringList{"through TLS"});
    ASSERT_EQ(tlsProxy.requests().size(), 1);
    EXPECT_EQ(tlsProxy.requests()[0].line,
              "CONNECT service.test:" + QByteArray::number(tlsServer.port()) + " HTTP/1.1");
}

// Without the proxy, the service's name is found nowhere: the failure names it.
TEST_F(ProxyTest, EachVariableServesTheSchemesCurlGivesItAndNoProxyGoesDirect)
{
    const QByteArray proxied = proxy.address();
    const struct {
        const char* name;
        QList<std::pair<const char*, QByteArray>> variables;
        bool overTls;
        bool throughProxy;
    } cases[] = {
        {"https_proxy for https", {{"https_proxy", proxied}}, true, true},
        {"HTTPS_PROXY for https", {{"HTTPS_PROXY", proxied}}, true, true},
        {"all_proxy for https", {{"all_proxy", proxied}}, true, true},
        {"ALL_PROXY for http", {{"ALL_PROXY", proxied}}, false, true},
        {"http_proxy for http", {{"http_proxy", proxied}}, false, true},
        {"http_proxy is not for https", {{"http_proxy", proxied}}, true, false},
        {"HTTP_PROXY is not read", {{"HTTP_PROXY", proxied}}, false, false},
        {"no_proxy names the host", {{"https_proxy", proxied}, {"no_proxy", "other.test, service.test"}}, true, false},
        {"NO_PROXY names its domain", {{"https_proxy", proxied}, {"NO_PROXY", ".test"}}, true, false},
        {"no_proxy names every host", {{"https_proxy", proxied}, {"no_proxy", "*"}}, true, false},
        {"no_proxy names others", {{"https_proxy", proxied}, {"no_proxy", "test.service,10.0.0.0/8"}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::list<ScopedVariable> variables;
        for (const auto& [name, value] : c.variables)
            variables.emplace_back(name, value);
        const qsizetype proxyRequests = proxy.requests().size();
        if (c.throughProxy)
            (c.overTls ? tlsServer : server).enqueue(FakeOpenAIServer::chatAnswer({"ok"}));

        const TurnRecord record = chat(c.overTls ? secure() : environment());
        if (c.throughProxy) {
            EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed) << record.error.toStdString();
            ASSERT_EQ(proxy.requests().size(), proxyRequests + 1);
            const QByteArray line = proxy.requests().last().line;
            EXPECT_TRUE(line.startsWith(c.overTls ? "CONNECT service.test:" : "POST http://service.test:"))
                << line.data();
        } else {
            EXPECT_EQ(record.error, QStringLiteral("The host \"service.test\" was not found."));
            EXPECT_EQ(proxy.requests().size(), proxyRequests);
        }
    }
}

// No proxy reaches the user's own machine for it: a service there is reached directly.
TEST_F(ProxyTest, ALoopbackServiceIsReachedDirectlyWhateverTheProxy)
{
    ScopedVariable variable("https_proxy", "http://127.0.0.1:" + QByteArray::number(FakeOpenAIServer::refusingPort()));
    for (const char* host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        settings.set(Keys::OpenAIAPIHost, QString::fromLatin1(host));
        tlsServer.enqueue(FakeOpenAIServer::chatAnswer({"local"}));
        const TurnRecord record = chat(secure());
        EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed) << record.error.toStdString();
    }
}

TEST_F(ProxyTest, AFailureAtTheProxyNamesTheProxyAndNeverItsPassword)
{
    using Connect = FakeProxy::Connect;
    const QString refusing = QString::number(FakeOpenAIServer::refusingPort());
    const QString port = QString::number(proxy.port());
    const QString service = QStringLiteral("service.test:") + QString::number(tlsServer.port());
    const struct {
        const char* name;
        QString address;
        Connect answer;
        QString error;
    } cases[] = {
        {"nothing listens", "http://127.0.0.1:" + refusing, Connect::Tunnel,
         "The connection to the proxy http://127.0.0.1:" + refusing + " (https_proxy) was refused."},
        {"its host is not found", "http://proxy.invalid:3128", Connect::Tunnel,
         "The host of the proxy http://proxy.invalid:3128 (https_proxy) was not found."},
        {"it asks for credentials", "http://127.0.0.1:" + port, Connect::AskForCredentials,
         "The request was refused by the proxy http://127.0.0.1:" + port
             + " (https_proxy): it asks for a user name and password (HTTP status 407), which go in the variable as "
               "http://user:password@host:port."},
        {"it refuses the credentials given", "http://someone:secret@127.0.0.1:" + port, Connect::AskForCredentials,
         "The request was refused by the proxy http://127.0.0.1:" + port
             + " (https_proxy): it did not accept the user name and password in the variable (HTTP status 407)."},
        {"it refuses the tunnel, written without a scheme", "127.0.0.1:" + port, Connect::Refuse,
         "The request was refused by the proxy http://127.0.0.1:" + port
             + " (https_proxy): it would not open a connection to " + service + " (HTTP status 403)."},
        {"it never answers", "http://127.0.0.1:" + port, Connect::Stall,
         "No connection to " + service + " through the proxy http://127.0.0.1:" + port
             + " (https_proxy) within 0.5 s."},
        {"it never ends its answer", "http://127.0.0.1:" + port, Connect::SlowHead,
         "No connection to " + service + " through the proxy http://127.0.0.1:" + port
             + " (https_proxy) within 0.5 s."},
    };
    timeoutMs = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable variable("https_proxy", c.address.toUtf8());
        proxy.connect = c.answer;
        const TurnRecord record = chat(secure());
        EXPECT_EQ(record.outcome, ChatTurn::Outcome::Failed);
        EXPECT_EQ(record.error, c.error);
    }
    EXPECT_TRUE(tlsServer.requests().isEmpty());
}

// A "#", "/", "?" or "@" left in a password, or brackets around an IPv4 address, make an address that
// is not read as it was meant, and which curl would quote whole.
TEST_F(ProxyTest, AnAddressThatCannotBeReadIsNamedWithoutItsPasswordAndSaysHowToWriteIt)
{
    const QString port = QString::number(proxy.port());
    const struct {
        const char* name;
        QString address;
        QString shown;
    } cases[] = {
        {"a # in the password", "http://someone:se#cret@127.0.0.1:" + port, "http://127.0.0.1:" + port},
        {"a / in the password", "http://someone:se/cret@127.0.0.1:" + port, "http://127.0.0.1:" + port},
        {"a ? in the password", "http://someone:se?cret@127.0.0.1:" + port, "http://127.0.0.1:" + port},
        {"an @ in the password", "http://someone:se@cret@127.0.0.1:" + port, "http://127.0.0.1:" + port},
        {"a password read as a port", "http://user.invalid:12#cret@127.0.0.1:" + port, "http://127.0.0.1:" + port},
        {"a bracketed IPv4 address", "http://someone:secret@[127.0.0.1]:" + port, "http://[127.0.0.1]:" + port},
        {"no scheme", "someone:se#cret@127.0.0.1:" + port, "http://127.0.0.1:" + port},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable variable("https_proxy", c.address.toUtf8());
        LogCapture log;
        const TurnRecord record = chat(secure());
        EXPECT_EQ(record.error,
                  QStringLiteral("The request to service.test:%1 failed: the address of the proxy \"%2\" "
                                 "(https_proxy) could not be read. In the variable, a \"#\", \"/\", \"?\" or "
                                 "\"@\" of the user name or password goes ")
                          .arg(tlsServer.port())
                          .arg(c.shown)
                      + QStringLiteral("%-encoded (as %23, %2F, %3F and %40), and only an IPv6 address goes in "
                                       "brackets."));
        EXPECT_FALSE(log.lines().join('\n').contains(QStringLiteral("cret"))) << log.lines().join('\n').toStdString();
    }
    EXPECT_TRUE(proxy.requests().isEmpty());
}

// Whatever curl's words quote of the proxy's address, its user name and password are not among them.
TEST(ProxyFailureWords, CurlsWordsLoseTheProxysCredentials)
{
    const struct {
        const char* name;
        QString address;
        QString detail;
        QString said;
    } cases[] = {
        {"the address as given", "http://someone:secret@proxy.test:3128",
         "Failed to connect to 'http://someone:secret@proxy.test:3128'",
         "Failed to connect to 'http://proxy.test:3128'"},
        {"without a scheme", "someone:secret@proxy.test:3128", "Could not reach someone:secret@proxy.test:3128",
         "Could not reach proxy.test:3128"},
        {"no credentials", "http://proxy.test:3128", "Failed to connect to proxy.test",
         "Failed to connect to proxy.test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TransferFailure failure;
        failure.code = CURLE_COULDNT_CONNECT;
        failure.url = QUrl(QStringLiteral("https://service.test/v1/chat/completions"));
        failure.proxy = {c.address, QStringLiteral("https_proxy")};
        failure.detail = c.detail;
        EXPECT_TRUE(failure.message().endsWith(c.said)) << failure.message().toStdString();
        EXPECT_FALSE(failure.message().contains(QStringLiteral("secret")));
    }
}

// curl quotes an address whose scheme it does not know whole, password and all.
TEST_F(ProxyTest, AnAddressOfAnUnknownSchemeIsNamedWithoutItsPasswordAndSaysWhichSchemesGo)
{
    ScopedVariable variable("https_proxy", "htps://someone:secret@127.0.0.1:" + QByteArray::number(proxy.port()));
    LogCapture log;
    const TurnRecord record = chat(secure());
    EXPECT_TRUE(record.error.contains(
        QStringLiteral("\"htps://127.0.0.1:%1\" (https_proxy) could not be read").arg(proxy.port())))
        << record.error.toStdString();
    EXPECT_TRUE(
        record.error.endsWith(QStringLiteral(" Its scheme is http, https, socks4, socks4a, socks5 or socks5h.")))
        << record.error.toStdString();
    EXPECT_FALSE(record.error.contains(QStringLiteral("secret")));
    EXPECT_FALSE(log.lines().join('\n').contains(QStringLiteral("secret"))) << log.lines().join('\n').toStdString();
}

// Over TLS the proxy shows its certificate before any tunnel is asked for: a failure then is the proxy's.
TEST_F(ProxyTest, AnUntrustedCertificateIsBlamedOnThePeerThatShowedIt)
{
    FakeProxy untrustedProxy({{QStringLiteral("service.test"), QHostAddress::LocalHost}}, untrustedTls());
    FakeProxy trustedProxy({{QStringLiteral("other.test"), QHostAddress::LocalHost}}, loopbackServerTls());
    const QString untrusted = QString::fromLatin1(untrustedProxy.address());
    const struct {
        const char* name;
        QByteArray proxyAddress;
        QString host;
        bool overTls;
        QString error;
    } cases[] = {
        {"the proxy's, for a tunnel", untrustedProxy.address(), "service.test", true,
         "The certificate of the proxy " + untrusted + " (https_proxy) is not trusted: "},
        {"the proxy's, for a plain request", untrustedProxy.address(), "service.test", false,
         "The certificate of the proxy " + untrusted + " (http_proxy) is not trusted: "},
        {"the service's, through a trusted proxy", trustedProxy.address(), "other.test", true,
         "The certificate of other.test is not trusted: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable variable(c.overTls ? "https_proxy" : "http_proxy", c.proxyAddress);
        settings.set(Keys::OpenAIAPIHost, c.host);
        (c.overTls ? tlsServer : server).enqueue(FakeOpenAIServer::chatAnswer({"unreached"}));
        const TurnRecord record = chat(c.overTls ? secure() : environment());
        EXPECT_EQ(record.outcome, ChatTurn::Outcome::Failed);
        EXPECT_TRUE(record.error.startsWith(c.error)) << record.error.toStdString();
    }
    EXPECT_TRUE(untrustedProxy.requests().isEmpty());
    EXPECT_TRUE(tlsServer.requests().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

// Curl would read on, inside one call, for as long as a proxy's answer to CONNECT keeps coming: a
// refusal is told from its status alone, and a head is cut where it outgrows the service's. Either way
// the request ends long before its time-out, having taken little of the answer.
TEST_F(ProxyTest, AProxyAnswerWithoutEndIsCutShort)
{
    using Connect = FakeProxy::Connect;
    const QString proxyName = "the proxy http://127.0.0.1:" + QString::number(proxy.port()) + " (https_proxy)";
    const struct {
        const char* name;
        Connect answer;
        QString error;
    } cases[] = {
        {"a refusal whose body never ends", Connect::AskForCredentialsWithoutEnd,
         "The request was refused by " + proxyName
             + ": it asks for a user name and password (HTTP status 407), which go in the variable as "
               "http://user:password@host:port."},
        {"a head that never ends", Connect::EndlessHead,
         "The answer of " + proxyName + " began with a head larger than 64 KiB; it was not read."},
    };
    timeoutMs = 30'000;
    ScopedVariable variable("https_proxy", proxy.address());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proxy.connect = c.answer;
        const qint64 sentBefore = proxy.sentBytes();
        const TurnRecord record = chat(secure()); // waits 10 s at most
        EXPECT_EQ(record.error.toStdString(), c.error.toStdString());
        // Beside what was read, the sockets hold some of it.
        EXPECT_LT(proxy.sentBytes() - sentBefore, 1 << 20);
    }
    EXPECT_TRUE(tlsServer.requests().isEmpty());
}

// tinyproxy, asking for credentials and opening tunnels to one port alone, in front of the test's
// proxy, which alone resolves the service's name.
class Tinyproxy {
public:
    Tinyproxy(quint16 upstreamPort, quint16 allowedPort)
        : m_port(FakeOpenAIServer::refusingPort())
    {
        QFile configuration(m_folder.filePath(QStringLiteral("tinyproxy.conf")));
        EXPECT_TRUE(configuration.open(QIODevice::WriteOnly));
        configuration.write("Port " + QByteArray::number(m_port)
                            + "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                              "MaxClients 10\nLogLevel Warning\nLogFile \""
                            + QFile::encodeName(m_folder.filePath(QStringLiteral("log"))) + "\"\nConnectPort "
                            + QByteArray::number(allowedPort) + "\nBasicAuth someone secret\nUpstream http 127.0.0.1:"
                            + QByteArray::number(upstreamPort) + "\n");
        configuration.close();
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("tinyproxy"),
                        {QStringLiteral("-d"), QStringLiteral("-c"), configuration.fileName()});
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, m_port);
                return probe.waitForConnected(100);
            },
            10000))
            << "tinyproxy did not start";
    }
    ~Tinyproxy()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    QByteArray address(const QByteArray& credentials) const
    {
        return "http://" + credentials + "127.0.0.1:" + QByteArray::number(m_port);
    }

private:
    QTemporaryDir m_folder;
    quint16 m_port;
    QProcess m_process;
};

TEST_F(ProxyTest, ThroughTinyproxyTheTunnelTakesTheCredentialsOfTheVariableAndItsRefusalsAreNamed)
{
    Tinyproxy tinyproxy(proxy.port(), tlsServer.port());
    const QString shown = QString::fromLatin1(tinyproxy.address(QByteArray())) + QStringLiteral(" (https_proxy)");
    {
        ScopedVariable variable("https_proxy", tinyproxy.address("someone:secret@"));
        tlsServer.enqueue(FakeOpenAIServer::chatAnswer({"Hel", "lo"}));
        const TurnRecord record = chat(secure());
        EXPECT_EQ(record.outcome, ChatTurn::Outcome::Completed) << record.error.toStdString();
        EXPECT_EQ(record.pieces, (QStringList{"Hel", "lo"}));
        ASSERT_EQ(proxy.requests().size(), 1);
        EXPECT_EQ(proxy.requests()[0].line,
                  "CONNECT service.test:" + QByteArray::number(tlsServer.port()) + " HTTP/1.1");
    }
    {
        ScopedVariable variable("https_proxy", tinyproxy.address(QByteArray()));
        EXPECT_EQ(chat(secure()).error,
                  QStringLiteral("The request was refused by the proxy %1: it asks for a user name "
                                 "and password (HTTP status 407), which go in the variable as "
                                 "http://user:password@host:port.")
                      .arg(shown));
    }
    {
        ScopedVariable variable("https_proxy", tinyproxy.address("someone:secret@"));
        ServiceEnvironment otherPort = secure();
        otherPort.port = FakeOpenAIServer::refusingPort();
        EXPECT_EQ(chat(otherPort).error,
                  QStringLiteral("The request was refused by the proxy %1: it would not open a connection to "
                                 "service.test:%2 (HTTP status 403).")
                      .arg(shown)
                      .arg(otherPort.port));
    }
    EXPECT_EQ(tlsServer.requests().size(), 1);
}

TEST_F(ProxyTest, ACertificateThatDoesNotNameTheHostIsRefused)
{
    ScopedVariable variable("https_proxy", proxy.address());
    settings.set(Keys::OpenAIAPIHost, QStringLiteral("other.test"));
    tlsServer.enqueue(FakeOpenAIServer::chatAnswer({"unreached"}));
    const TurnRecord record = chat(secure());
    EXPECT_EQ(record.outcome, ChatTurn::Outcome::Failed);
    EXPECT_TRUE(record.error.startsWith(QStringLiteral("The certificate of other.test is not trusted: ")))
        << record.error.toStdString();
    EXPECT_TRUE(tlsServer.requests().isEmpty());
}

} // namespace
