/*
 * Tests ChatStreamReader. The reader takes the raw bytes of a server-sent event stream in
 * arbitrary pieces, lets ServerSentEventParser join data lines into events, and decodes each
 * event's data into a ChatStreamEvent of kind Chunk, Done or Error that is handed to a callback.
 * describe flattens an event to a short string, and read feeds pieces through a fresh reader, so
 * one wire can be checked against the same expected list however it is split. Further tests check
 * the size limit that stops the parser for good. Others check that scanCommonChunk, a fast path
 * for usual chunks, either matches decodeWithJsonParser or declines the chunk.
 */
#include "ai/ChatStreamReader.h"
#include "ai/ChatChunkScanner.h"

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QString describe(const ChatStreamEvent& event)
{
    // The Chunk case only breaks out of the switch; the chunk fields below are read for that kind
    // alone.
    switch (event.kind) {
    case ChatStreamEvent::Kind::Done:
        return QStringLiteral("done");
    case ChatStreamEvent::Kind::Error:
        return QStringLiteral("error: ") + event.error;
    case ChatStreamEvent::Kind::Chunk:
        break;
    }
    // An empty choices list shows as "no choice". A choice with neither content nor finish reason,
    // such as the role-only first chunk, shows as a bare "choice".
    if (!event.chunk.hasChoice)
        return QStringLiteral("no choice");
    QString text = QStringLiteral("choice");
    // The finish reason is written before the content, so a final chunk carrying both reads
    // "choice finish=length content=tail".
    if (event.chunk.finishReason)
        text += QStringLiteral(" finish=") + *event.chunk.finishReason;
    if (event.chunk.content)
        text += QStringLiteral(" content=") + *event.chunk.content;
    return text;
}

// Feeds the wire in the given pieces; the stream then ends.
QStringList read(const QList<QByteArray>& pieces)
{
    ChatStreamReader reader;
    QStringList events;
    const auto collect = [&events](const ChatStreamEvent& event) { events.append(describe(event)); };
    // No end-of-stream call follows the last piece, so an event still unfinished when the pieces
    // run out is never reported.
    for (const QByteArray& piece : pieces)
        reader.feed(piece, collect);
    return events;
}

QByteArray content(const char* text)
{
    // Builds one complete event: a data line holding a usual chunk whose delta content is text,
    // closed by the blank line that ends the event.
    return QByteArray(R"(data: {"choices":[{"index":0,"delta":{"content":")") + text + R"("},"finish_reason":null}]})"
        + "\n\n";
}

struct WireCase {
    const char* name;
    QByteArray wire;
    QStringList expected;
};

QList<WireCase> wireCases()
{
    const QByteArray role = R"(data: {"choices":[{"index":0,"delta":{"role":"assistant"},"finish_reason":null}]})"
                            "\n\n";
    const QByteArray stop = R"(data: {"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})"
                            "\n\n";
    const QByteArray done = "data: [DONE]\n\n";
    // The same stream is rewritten with CRLF and with lone CR line ends; the parser must treat
    // each as one line end and give identical events.
    QByteArray crlf = role + content("Hel") + content("lo") + stop + done;
    crlf.replace("\n", "\r\n");
    QByteArray cr = role + content("Hel") + content("lo") + stop + done;
    cr.replace("\n", "\r");

    // Multi-line data is joined with a newline, which here falls between JSON tokens and so is
    // harmless. A wire that ends before an event's blank line loses that event, even after [DONE].
    // Invalid JSON or invalid UTF-8 gives one Error event carrying the parser's message, and an
    // error object gives its own message.
    return {
        {"typical stream",
         role + content("Hel") + content("lo") + stop + done,
         {"choice", "choice content=Hel", "choice content=lo", "choice finish=stop", "done"}},
        {"CRLF line ends", crlf, {"choice", "choice content=Hel", "choice content=lo", "choice finish=stop", "done"}},
        {"CR line ends", cr, {"choice", "choice content=Hel", "choice content=lo", "choice finish=stop", "done"}},
        {"byte-order mark before the first event", "\xEF\xBB\xBF" + content("a") + done, {"choice content=a", "done"}},
        {"byte-order mark before CRLF lines",
         "\xEF\xBB\xBF" + crlf,
         {"choice", "choice content=Hel", "choice content=lo", "choice finish=stop", "done"}},
        {"multi-byte characters",
         content("h\xC3\xA9llo \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\x89") + done,
         {QStringLiteral("choice content=héllo — 日本 🎉"), "done"}},
        {"comments and other fields",
         ": keep-alive\n\n" + content("a") + ":ping\nevent: message\nid: 7\nretry: 100\n"
             + content("b").replace("data: ", "data:") + done,
         {"choice content=a", "choice content=b", "done"}},
        {"multi-line data",
         "data: {\"choices\":\ndata: [{\"delta\":{\"content\":\"a\\nb\"}}]}\n\n",
         {"choice content=a\nb"}},
        {"multi-line data with CRLF",
         "data: {\"choices\":\r\ndata: [{\"delta\":{\"content\":\"a\"}}]}\r\n\r\n",
         {"choice content=a"}},
        {"final chunk with content and finish reason",
         R"(data: {"choices":[{"delta":{"content":"tail"},"finish_reason":"length"}]})"
         "\n\n",
         {"choice finish=length content=tail"}},
        {"empty content and null content",
         content("")
             + R"(data: {"choices":[{"delta":{"content":null}}]})"
               "\n\n",
         {"choice content=", "choice"}},
        {"chunk with empty choices",
         R"(data: {"choices":[],"usage":{"total_tokens":9}})"
         "\n\n"
             + content("x"),
         {"no choice", "choice content=x"}},
        {"stream without [DONE]", content("a") + stop, {"choice content=a", "choice finish=stop"}},
        // An event the stream ends inside is never dispatched, however much of it came.
        {"last event without its blank line", content("a") + content("b").chopped(1), {"choice content=a"}},
        {"stream cut inside an event's JSON", content("a") + content("bc").first(30), {"choice content=a"}},
        {"stream cut after [DONE] without its blank line", content("a") + "data: [DONE]\n", {"choice content=a"}},
        {"error object inside the stream",
         content("a")
             + R"(data: {"error":{"message":"The server had an error while processing your request.","type":"server_error"}})"
               "\n\n",
         {"choice content=a", "error: The server had an error while processing your request."}},
        {"chunk that is not JSON",
         "data: {\"choices\":[\n\n",
         {"error: Unreadable chunk in the answer stream: unterminated array"}},
        {"invalid UTF-8 inside a chunk",
         content("a\xFF\xFE"),
         {"error: Unreadable chunk in the answer stream: invalid UTF8 string"}},
    };
}

TEST(ChatStreamReader, EveryWireGivesTheSameEventsWholeOrSplitAtAnyByte)
{
    for (const WireCase& wireCase : wireCases()) {
        SCOPED_TRACE(wireCase.name);
        EXPECT_EQ(read({wireCase.wire}), wireCase.expected);
        // cut runs from 0 to the full size inclusive, so splits whose first or last piece is empty
        // are covered too.
        for (qsizetype cut = 0; cut <= wireCase.wire.size(); ++cut) {
            ASSERT_EQ(read({wireCase.wire.first(cut), wireCase.wire.sliced(cut)}), wireCase.expected)
                << "cut at " << cut;
            // A read that brings nothing, as a socket may deliver between two others.
            ASSERT_EQ(read({wireCase.wire.first(cut), QByteArray(), wireCase.wire.sliced(cut)}), wireCase.expected)
                << "empty read at " << cut;
        }
        QList<QByteArray> bytes;
        // Feeding one byte at a time puts a read boundary everywhere at once, including between CR
        // and LF and inside multi-byte characters.
        for (const char byte : wireCase.wire)
            bytes.append(QByteArray(1, byte));
        EXPECT_EQ(read(bytes), wireCase.expected);
    }
}

TEST(ServerSentEventParser, AnEmptyReadBetweenACarriageReturnAndItsLineFeedChangesNothing)
{
    ServerSentEventParser parser;
    QList<QByteArray> events;
    const auto collect = [&events](const QByteArray& data) { events.append(data); };
    // The CR ends the first line at once. The LF that arrives after the empty read must still be
    // taken as its pair, not as a blank line that would end the event early, so both data lines
    // join into one event.
    for (const QByteArray& piece : {QByteArray("data: a\r"), QByteArray(), QByteArray("\ndata: b\r\n\r\n")})
        parser.feed(piece, collect);
    EXPECT_EQ(events, QList<QByteArray>{"a\nb"});
}

// A usual chunk whose data line, spaces after its JSON included, is `length` bytes long.
QByteArray paddedContentLine(const char* text, qsizetype length)
{
    // chopped(2) removes the closing blank line, leaving the data line without its line end;
    // trailing spaces then pad it to exactly length bytes, and JSON ignores them.
    QByteArray line = content(text).chopped(2);
    return line + QByteArray(length - line.size(), ' ');
}

// However the wire is split, a line or an event longer than the limit stops the reader at its start: the
// events before it come, then one error, and nothing after it, valid events included.
TEST(ChatStreamReaderLimits, ALineOrAnEventLongerThanTheLimitEndsTheStreamWithOneError)
{
    // longestEvent bounds both a single line, comments included, and the total of an event's data
    // lines.
    constexpr qsizetype limit = ServerSentEventParser::longestEvent;
    const QString tooLong = QStringLiteral("error: ") + ChatStreamReader::eventTooLongMessage();
    const QByteArray after = content("after") + "data: [DONE]\n\n";
    QByteArray manyDataLines;
    // Appends 64 KiB data lines until their total passes the limit, so the event grows too long
    // across many lines.
    while (manyDataLines.size() <= limit)
        manyDataLines += "data: " + QByteArray(64 * 1024, 'x') + "\n";
    // A line exactly at the limit passes whether it ends in LF or CRLF, so the CR is not counted
    // against it, while one byte more fails. The trailing valid events check that nothing after
    // the error is read.
    const WireCase cases[] = {
        {"a data line that never ends",
         content("a") + "data: " + QByteArray(limit, 'x'),
         {"choice content=a", tooLong}},
        {"a data line one byte too long",
         content("a") + paddedContentLine("b", limit + 1) + "\n\n" + after,
         {"choice content=a", tooLong}},
        {"a comment line too long", ":" + QByteArray(limit, ' ') + "\n" + after, {tooLong}},
        {"data lines too long together", content("a") + manyDataLines + "\n" + after, {"choice content=a", tooLong}},
        {"a data line as long as the limit",
         paddedContentLine("b", limit) + "\n\n" + after,
         {"choice content=b", "choice content=after", "done"}},
        {"CRLF lines as long as the limit",
         paddedContentLine("b", limit) + "\r\n\r\n" + after,
         {"choice content=b", "choice content=after", "done"}},
    };
    for (const WireCase& wireCase : cases) {
        SCOPED_TRACE(wireCase.name);
        EXPECT_EQ(read({wireCase.wire}), wireCase.expected);
        QList<QByteArray> reads;
        // Reads of 4093 bytes fall at boundaries unrelated to the line structure, so the limit
        // must be counted across reads rather than within one read.
        for (qsizetype at = 0; at < wireCase.wire.size(); at += 4093)
            reads.append(wireCase.wire.mid(at, 4093));
        EXPECT_EQ(read(reads), wireCase.expected);
        // Cuts around the limit put a read boundary right where it is crossed, and 6 lands just
        // after the leading "data: " in most wires; cuts past the end are skipped.
        for (const qsizetype cut : {qsizetype(6), limit - 1, limit, limit + 1, limit + 7}) {
            if (cut < wireCase.wire.size()) {
                EXPECT_EQ(read({wireCase.wire.first(cut), wireCase.wire.sliced(cut)}), wireCase.expected)
                    << "cut at " << cut;
            }
        }
    }
}

TEST(ServerSentEventParserLimits, AStoppedParserReadsNothingMore)
{
    ServerSentEventParser parser;
    QList<QByteArray> events;
    const auto collect = [&events](const QByteArray& data) { events.append(data); };
    // The first event completes and is delivered, while the trailing "data: " starts a second
    // event that the next feed makes too long.
    parser.feed("data: a\n\ndata: ", collect);
    EXPECT_FALSE(parser.isStopped());
    parser.feed(QByteArray(ServerSentEventParser::longestEvent, 'x'), collect);
    EXPECT_TRUE(parser.isStopped());
    // Once stopped, the parser ignores even a complete, valid event, and the overlong one is never
    // delivered.
    parser.feed("\n\ndata: b\n\n", collect);
    EXPECT_EQ(events, QList<QByteArray>{"a"});
}

// The usual chunk is read without building a JSON document, and read as the parser reads it.
TEST(ChatChunkScanner, ReadsTheUsualChunksAsTheJsonParserDoes)
{
    const QList<QByteArray> usual = {
        R"({"id":"chatcmpl-9","object":"chat.completion.chunk","created":1700000000,"model":"gpt-4o-2024-08-06",)"
        R"("system_fingerprint":"fp_1","choices":[{"index":0,"delta":{"content":"Hel"},"logprobs":null,"finish_reason":null}]})",
        R"({"choices":[{"index":0,"delta":{"role":"assistant","content":"","refusal":null},"finish_reason":null}]})",
        R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}],"usage":null})",
        R"({"choices":[{"delta":{"content":"tail"},"finish_reason":"length"}]})",
        R"({"choices":[{"delta":{"content":null,"tool_calls":null}}]})",
        R"({"choices":[{"delta":{"content":7},"finish_reason":false}]})",
        R"({"choices":[{"delta":{"content":"a\nb\t\"q\" \\ \/ \b\f\r"}}]})",
        R"({"choices":[{"delta":{"content":"caf\u00e9 \u65e5\u672C \ud83c\udf89 \u0000"}}]})",
        "{\"choices\":[{\"delta\":{\"content\":\"h\xC3\xA9llo \xE2\x80\x94 \xF0\x9F\x8E\x89\"}}]}",
        " {\r\n\t\"created\" : -12.5 , \"choices\" : [ { \"delta\" : { \"content\" : \"x\" } } ] } \n",
        R"({"a":0,"b":-0.25,"c":1700000000,"d":true,"e":false,"choices":[{"delta":{"content":"x"}}]})",
    };
    for (const QByteArray& data : usual) {
        SCOPED_TRACE(data.toStdString());
        const ChatStreamEvent parsed = ChatStreamReader::decodeWithJsonParser(data);
        const std::optional<ChatStreamChunk> scanned = scanCommonChunk(data);
        // The test requires the fast path to accept each of these usual chunks, not merely to
        // agree with the parser when it declines.
        ASSERT_TRUE(scanned) << "left to the parser";
        ASSERT_EQ(parsed.kind, ChatStreamEvent::Kind::Chunk) << parsed.error.toStdString();
        EXPECT_EQ(*scanned, parsed.chunk) << describe(parsed).toStdString();
    }
}

// What the scanner does not read, the parser does: the reader's result is the parser's.
TEST(ChatChunkScanner, LeavesEveryOtherChunkToTheJsonParser)
{
    // Each case needs the full parser: an error field even when null, tool calls, usage, several
    // or duplicate choices and keys, wrong types, invalid UTF-8 or control bytes, lone surrogates,
    // an invalid escape or number, an escaped key name, trailing text, truncation, a top-level
    // array, or empty data.
    const QList<QByteArray> unusual = {
        R"({"error":{"message":"The server had an error","type":"server_error"}})",
        R"({"error":"plain"})",
        R"({"choices":[{"delta":{"content":"x"}}],"error":null})",
        R"({"choices":[{"delta":{"tool_calls":[{"index":0,"function":{"arguments":"{"}}]}}]})",
        R"({"choices":[],"usage":{"total_tokens":9}})",
        R"({"choices":[{"delta":{"content":"x"}}],"usage":{"total_tokens":9}})",
        R"({"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})",
        R"({"choices":[{"delta":{"content":"a","content":"b"}}]})",
        R"({"choices":[{"delta":{"content":"a"},"delta":{"content":"b"}}]})",
        R"({"choices":[{"delta":{"content":"a"}}],"choices":[{"delta":{"content":"b"}}]})",
        R"({"choices":[{"delta":{"content":"a"},"finish_reason":null,"finish_reason":"stop"}]})",
        R"({"choices":[{"delta":{"content":"a"},"logprobs":{"content":[]}}]})",
        R"({"choices":[{"delta":null}]})",
        R"({"choices":["text"]})",
        R"({"choices":{"delta":{"content":"a"}}})",
        R"({"object":"chat.completion.chunk"})",
        R"({"n":[1],"choices":[{"delta":{"content":"x"}}]})",
        "{\"choices\":[{\"delta\":{\"content\":\"a\xFF\xFE\"}}]}",
        "{\"choices\":[{\"delta\":{\"content\":\"a\x01\"}}]}",
        R"({"choices":[{"delta":{"content":"\ud83c"}}]})",
        R"({"choices":[{"delta":{"content":"\udf89"}}]})",
        R"({"choices":[{"delta":{"content":"\x41"}}]})",
        R"({"created":1.,"choices":[{"delta":{"content":"a"}}]})",
        R"({"created":01,"choices":[{"delta":{"content":"a"}}]})",
        R"({"created":1e700000000,"choices":[{"delta":{"content":"a"}}]})",
        R"({"created":1234567890123456789012345,"choices":[{"delta":{"content":"a"}}]})",
        R"({"cho\u0069ces":[{"delta":{"content":"a"}}]})",
        R"({"choices":[{"delta":{"content":"a"}}]} trailing)",
        R"({"choices":[{"delta":{"content":"a"}})",
        R"([{"choices":[]}])",
        "",
    };
    for (const QByteArray& data : unusual) {
        SCOPED_TRACE(data.toStdString());
        EXPECT_FALSE(scanCommonChunk(data));
        const ChatStreamEvent read = ChatStreamReader::decode(data);
        const ChatStreamEvent parsed = ChatStreamReader::decodeWithJsonParser(data);
        // Comparing kind, chunk and error text makes even the error messages of the two paths
        // identical, not just the events' kinds.
        EXPECT_EQ(read.kind, parsed.kind);
        EXPECT_EQ(read.chunk, parsed.chunk);
        EXPECT_EQ(read.error, parsed.error);
    }
}

TEST(ChatStreamReaderToolCalls, PiecesAreReadWithTheirIndexOrElseTheirPlaceInTheList)
{
    // The first piece states index 2; the second has none and takes 1, its position in the list.
    // Only the first carries id and name, and the later piece adds only argument text.
    const ChatStreamEvent event = ChatStreamReader::decode(
        R"({"choices":[{"delta":{"tool_calls":[{"index":2,"id":"c","type":"function","function":{"name":"n","arguments":"{"}},)"
        R"({"function":{"arguments":"}"}}]},"finish_reason":null}]})");
    ASSERT_TRUE(event.chunk.toolCalls);
    ASSERT_EQ(event.chunk.toolCalls->size(), 2);
    const ToolCallPiece& first = event.chunk.toolCalls->at(0);
    EXPECT_EQ(first.index, 2);
    EXPECT_EQ(first.id, QStringLiteral("c"));
    EXPECT_EQ(first.name, QStringLiteral("n"));
    EXPECT_EQ(first.arguments, QStringLiteral("{"));
    const ToolCallPiece& second = event.chunk.toolCalls->at(1);
    EXPECT_EQ(second.index, 1);
    EXPECT_FALSE(second.id);
    EXPECT_FALSE(second.name);
    EXPECT_EQ(second.arguments, QStringLiteral("}"));

    // An empty tool_calls array still sets toolCalls to an empty list, while null leaves it unset,
    // so the two can be told apart.
    EXPECT_TRUE(ChatStreamReader::decode(R"({"choices":[{"delta":{"tool_calls":[]}}]})").chunk.toolCalls);
    EXPECT_FALSE(
        ChatStreamReader::decode(R"({"choices":[{"delta":{"content":"x","tool_calls":null}}]})").chunk.toolCalls);
}

} // namespace
