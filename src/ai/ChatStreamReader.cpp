/*
 * Decodes the events of a streamed chat answer. feed passes the bytes to the server-sent-event
 * parser, which hands over each event's data. decode reads that data as "[DONE]", through the
 * direct chunk scanner, or else through Qt's JSON parser. Once the parser has stopped on an
 * over-long event, one error event is sent and later feeds do nothing.
 */
#include "ai/ChatStreamReader.h"

#include "ai/ChatChunkScanner.h"
#include "ai/ServiceErrorMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Only a JSON string gives text. Null, a number or a missing member give none, so "content": null
// reads as no content.
std::optional<QString> optionalText(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QList<ToolCallPiece>> toolCallPieces(const QJsonValue& value)
{
    if (!value.isArray())
        return std::nullopt;
    QList<ToolCallPiece> pieces;
    const QJsonArray list = value.toArray();
    for (qsizetype position = 0; position < list.size(); ++position) {
        const QJsonObject object = list.at(position).toObject();
        const QJsonObject function = object.value(QStringLiteral("function")).toObject();
        const QJsonValue index = object.value(QStringLiteral("index"));
        // A piece without a numeric "index" takes its place in the list, and an item that is not
        // an object reads as a piece holding nothing but that index. Example:
        // [{"id":"a"},{"index":3}] gives the indexes 0 and 3.
        pieces.append({index.isDouble() ? index.toInt() : static_cast<int>(position),
                       optionalText(object.value(QStringLiteral("id"))),
                       optionalText(function.value(QStringLiteral("name"))),
                       optionalText(function.value(QStringLiteral("arguments")))});
    }
    return pieces;
}

ChatStreamEvent errorEvent(const QString& message)
{
    ChatStreamEvent event;
    event.kind = ChatStreamEvent::Kind::Error;
    event.error = message;
    return event;
}

} // namespace

void ChatStreamReader::feed(QByteArrayView bytes, const EventHandler& onEvent)
{
    // Checked before and after parsing, so the too-long error is reported only once, at the feed
    // where the parser stopped.
    if (m_parser.isStopped())
        return;
    m_parser.feed(bytes, [&](const QByteArray& data) { onEvent(decode(data)); });
    if (m_parser.isStopped())
        onEvent(errorEvent(eventTooLongMessage()));
}

QString ChatStreamReader::eventTooLongMessage()
{
    // Integer division: the limit is shown in whole MiB.
    return QStringLiteral("The service sent an event longer than %1 MiB; the answer was cut there.")
        .arg(ServerSentEventParser::longestEvent / (1024 * 1024));
}

ChatStreamEvent ChatStreamReader::decode(const QByteArray& data)
{
    ChatStreamEvent event;
    if (data == "[DONE]") {
        event.kind = ChatStreamEvent::Kind::Done;
        return event;
    }
    if (std::optional<ChatStreamChunk> chunk = scanCommonChunk(data)) {
        event.chunk = std::move(*chunk);
        return event;
    }
    return decodeWithJsonParser(data);
}

ChatStreamEvent ChatStreamReader::decodeWithJsonParser(const QByteArray& data)
{
    ChatStreamEvent event;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (!document.isObject()) {
        // A null document means the text failed to parse; otherwise it was valid JSON but an array
        // or a scalar.
        const QString reason = document.isNull() ? parseError.errorString() : QStringLiteral("not an object");
        return errorEvent(QStringLiteral("Unreadable chunk in the answer stream: ") + reason);
    }
    const QJsonObject object = document.object();
    if (const std::optional<QString> message = serviceErrorMessage(object))
        return errorEvent(*message);

    const QJsonArray choices = object.value(QStringLiteral("choices")).toArray();
    // Without choices the chunk keeps hasChoice false, and runChatRound then takes no content from
    // it.
    if (choices.isEmpty())
        return event;
    // Only the first choice is read; any others are ignored.
    const QJsonObject choice = choices.first().toObject();
    event.chunk.hasChoice = true;
    event.chunk.finishReason = optionalText(choice.value(QStringLiteral("finish_reason")));
    const QJsonObject delta = choice.value(QStringLiteral("delta")).toObject();
    event.chunk.content = optionalText(delta.value(QStringLiteral("content")));
    event.chunk.toolCalls = toolCallPieces(delta.value(QStringLiteral("tool_calls")));
    return event;
}
