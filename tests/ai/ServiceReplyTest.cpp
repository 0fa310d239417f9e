// What a reply hands over of a body in each turn of the loop, against the fake service on loopback.
#include "ai/network/ServiceReply.h"
#include "fakes/FakeOpenAIServer.h"
#include "support/Compression.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A compressed body expands a thousandfold: however much of it came at once, each turn hands over about
// a mebibyte of it, so that a caller's caps apply as it comes, and in the end the whole of it.
TEST(ServiceReplyTest, EachTurnHandsOverAMeasureOfADecodedBodyAndTheWholeComes)
{
    constexpr qsizetype zeros = 32 << 20;
    const QByteArray body = gzippedZeros(zeros);
    QByteArray head = FakeOpenAIServer::head(200, "OK", "application/octet-stream", false, body.size());
    head.insert(head.indexOf("\r\n") + 2, "Content-Encoding: gzip\r\n");
    FakeOpenAIServer server;
    server.enqueue({{{0, head + body}}, FakeOpenAIServer::Ending::Close});

    ServiceReply reply(
        {QUrl(QStringLiteral("http://127.0.0.1:%1/zeros").arg(server.port())), {}, {}, std::chrono::seconds(5)});
    qsizetype largest = 0;
    qsizetype total = 0;
    bool onlyZeros = true;
    const auto take = [&] {
        const QByteArray bytes = reply.readAll();
        largest = std::max(largest, bytes.size());
        total += bytes.size();
        onlyZeros = onlyZeros && bytes.count('\0') == bytes.size();
    };
    bool finished = false;
    QObject::connect(&reply, &ServiceReply::bodyReceived, take);
    QObject::connect(&reply, &ServiceReply::finished, [&] { finished = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 20000)) << "no end";
    take();
    EXPECT_EQ(reply.error().toStdString(), "");
    EXPECT_EQ(total, zeros);
    EXPECT_TRUE(onlyZeros);
    EXPECT_LE(largest, (1 << 20) + (64 << 10)); // and what one of curl's calls hands over
}

} // namespace
