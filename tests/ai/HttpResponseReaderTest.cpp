#include "ai/network/HttpResponseReader.h"

#include <gtest/gtest.h>

namespace {

using State = HttpResponseReader::State;

struct Reading {
    QByteArray body;
    State state;
};

// Feeds `answer` in pieces of `step` bytes (the whole at once when 0), then, if asked, the end of the
// connection.
Reading read(HttpResponseReader& reader, const QByteArray& answer, qsizetype step, bool connectionEnds)
{
    Reading reading{{}, State::Head};
    const qsizetype size = step == 0 ? std::max<qsizetype>(answer.size(), 1) : step;
    for (qsizetype at = 0; at < answer.size(); at += size)
        reading.body += reader.feed(QByteArrayView(answer).sliced(at, std::min(size, answer.size() - at)));
    if (connectionEnds)
        reader.endOfInput();
    reading.state = reader.state();
    return reading;
}

// Every framing, read whole and split at every byte: the same body and the same end.
TEST(HttpResponseReader, ReadsEveryFramingHoweverTheBytesAreSplit)
{
    const struct {
        const char* name;
        QByteArray answer;
        bool connectionEnds;
        QByteArray body;
        State state;
    } cases[] = {
        {"a length, and bytes after the answer", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhelloEXTRA", false,
         "hello", State::Complete},
        {"chunks with extensions and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;name=x\r\nhel\r\nA\r\nlo, world!\r\n0\r\nX-Done: "
         "1\r\n\r\n",
         false, "hello, world!", State::Complete},
        {"chunks win over a length",
         "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false, "ok",
         State::Complete},
        {"lines ending in LF alone", "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n2\nok\n0\n\n", false, "ok",
         State::Complete},
        {"the connection's end", "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\n\r\n{\"error\":1}",
         true, "{\"error\":1}", State::Complete},
        {"the connection's end not yet come", "HTTP/1.1 200 OK\r\n\r\ndata: 1\n\n", false, "data: 1\n\n", State::Body},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         false, "ok", State::Complete},
        {"no body after 204", "HTTP/1.1 204 No Content\r\n\r\n", false, "", State::Complete},
        {"chunks cut by the connection's end", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
         "hel", State::Failed},
        {"a length cut by the connection's end", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true, "hel",
         State::Failed},
        {"a head cut by the connection's end", "HTTP/1.1 200 OK\r\nContent-", true, "", State::Failed},
        {"not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n", false, "", State::Failed},
        {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello", false, "", State::Failed},
        {"two lengths that disagree", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false, "",
         State::Failed},
        {"a chunk size that is no number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, "",
         State::Failed},
        {"a chunk longer than its size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokay\r\n", false,
         "ok", State::Failed},
    };
    for (const auto& c : cases) {
        for (const qsizetype step : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(step));
            HttpResponseReader reader;
            const Reading reading = read(reader, c.answer, step, c.connectionEnds);
            EXPECT_EQ(reading.body, c.body);
            EXPECT_EQ(reading.state, c.state) << reader.error().toStdString();
            EXPECT_EQ(reader.error().isEmpty(), c.state != State::Failed);
        }
    }
}

TEST(HttpResponseReader, KeepsTheStatusReasonAndHeadersOfTheFinalAnswer)
{
    HttpResponseReader reader;
    read(reader,
         "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n"
         "HTTP/1.1 429 Too Many Requests\r\nContent-Type:application/json \r\nX-Long: one\r\n two\r\n\r\n",
         0, false);
    EXPECT_TRUE(reader.hasHead());
    EXPECT_EQ(reader.status(), 429);
    EXPECT_EQ(reader.reason(), "Too Many Requests");
    EXPECT_EQ(reader.headers(),
              (QList<HttpResponseReader::Header>{{"Content-Type", "application/json"}, {"X-Long", "one two"}}));
}

// A peer that never ends its head, or a chunk line, cannot make the reader hold all it sends.
TEST(HttpResponseReader, RefusesAHeadOrChunkLineWithoutEnd)
{
    const QByteArray endless(1 << 20, 'x');
    HttpResponseReader head;
    head.feed("HTTP/1.1 200 OK\r\nX-Endless: ");
    for (int i = 0; i < 4 && head.state() == State::Head; ++i)
        head.feed(endless);
    EXPECT_EQ(head.state(), State::Failed);
    EXPECT_FALSE(head.hasHead());

    HttpResponseReader chunks;
    chunks.feed("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    EXPECT_EQ(chunks.state(), State::Body);
    chunks.feed(endless.first(5000));
    EXPECT_EQ(chunks.state(), State::Failed);
}

} // namespace
