// Chat turns over TLS to a loopback service that ends its answers in every way a connection ends.
// In a program of their own: the first request over TLS takes the environment's trust once per
// process, which the certificate trust tests must see happen.
#include "ServiceFixture.h"
#include "TurnRecord.h"
#include "ai/network/OpenAIPrompt.h"
#include "fakes/LoopbackTls.h"
#include "support/LogCapture.h"

#include <QTest>

namespace {

class UnframedStreamTest : public ServiceFixture {
protected:
    UnframedStreamTest() { trustLoopbackCertificate(); }
};

// A body without framing ends where the connection ends: over TLS, only "[DONE]" or a finish reason
// tells the whole answer from one cut short, whether the cut is a FIN with or without TLS's
// close_notify, or a reset.
TEST_F(UnframedStreamTest, AnUnframedAnswerOverTlsIsCompleteOnlyWithItsEnd)
{
    using Ending = FakeOpenAIServer::Ending;
    using Outcome = ChatTurn::Outcome;
    const QList<QByteArray> three{FakeOpenAIServer::contentEvent("one "), FakeOpenAIServer::contentEvent("two "),
                                  FakeOpenAIServer::contentEvent("three")};
    const struct {
        const char* name;
        QList<QByteArray> events;
        Ending ending;
        Outcome outcome;
    } cases[] = {
        {"[DONE], then close_notify and FIN", three + QList<QByteArray>{FakeOpenAIServer::doneEvent()}, Ending::Close,
         Outcome::Completed},
        {"finish reason, then a FIN without close_notify", three + QList<QByteArray>{FakeOpenAIServer::finishEvent()},
         Ending::FinThenReset, Outcome::Completed},
        {"close_notify and FIN after three pieces", three, Ending::Close, Outcome::Failed},
        {"FIN without close_notify, then a reset, after three pieces", three, Ending::FinThenReset, Outcome::Failed},
        {"reset after three pieces", three, Ending::Reset, Outcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpenAIServer tlsServer(loopbackServerTls());
        tlsServer.enqueue(FakeOpenAIServer::unframedAnswer(c.events, c.ending));
        ServiceEnvironment secure = environment();
        secure.scheme = QStringLiteral("https");
        secure.port = tlsServer.port();

        LogCapture log;
        TurnRecord record;
        const OpenAIPrompt prompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), secure);
        streamInto(record, prompt, QStringLiteral("abc"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return record.outcome.has_value(); }, 10000)) << "no end";
        EXPECT_EQ(record.outcome, c.outcome) << record.error.toStdString();
        EXPECT_EQ(record.pieces, (QStringList{"one ", "two ", "three"}));
        EXPECT_EQ(completionErrorLines(log), c.outcome == Outcome::Failed ? 1 : 0);
    }
}

} // namespace
