#include "ai/network/ServiceReply.h"
#include "ServiceFixture.h"

#include <QTest>

#include <algorithm>

namespace {

class ServiceReplyTest : public ServiceFixture {};

// A peer that writes faster than the answer is read (a flood on loopback) is read a bounded part at a
// time: the thread's loop turns between the parts, and the body still comes whole and in order.
TEST_F(ServiceReplyTest, ABodyFasterThanItIsReadComesABoundedPartATurn)
{
    QByteArray body(16 << 20, '\0');
    for (qsizetype at = 0; at < body.size(); ++at)
        body[at] = char('a' + at % 26);
    server.enqueue(FakeOpenAIServer::plainAnswer(200, "OK", "application/octet-stream", body));

    ServiceReply reply({QUrl(QStringLiteral("http://127.0.0.1:%1/v1/x").arg(server.port())), {}, "{}"});
    QByteArray received;
    qsizetype largestPart = 0;
    QObject::connect(&reply, &ServiceReply::bodyReceived, [&] {
        const QByteArray part = reply.readAll();
        largestPart = std::max(largestPart, part.size());
        received += part;
    });
    QTRY_VERIFY_WITH_TIMEOUT(reply.isFinished(), 20'000);
    EXPECT_EQ(reply.error(), QString());
    EXPECT_TRUE(received == body) << received.size() << " bytes of " << body.size();
    EXPECT_LE(largestPart, (256 + 64) << 10);
}

} // namespace
