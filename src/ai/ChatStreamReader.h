#pragma once

#include "ai/ServerSentEventParser.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One piece of a tool call in a streamed answer. The first piece of a call carries its id and name;
// the arguments text of a call may be split over several pieces.
struct ToolCallPiece {
    int index = 0; // the call's position number ("index"); the piece's place in its list when absent
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<QString> arguments;

    bool operator==(const ToolCallPiece&) const = default;
};

// What is read of one streamed chat-completion chunk: of the first choice only, its finish reason and
// the text content and tool-call pieces of its delta.
struct ChatStreamChunk {
    bool hasChoice = false;
    std::optional<QString> finishReason;
    std::optional<QString> content;
    std::optional<QList<ToolCallPiece>> toolCalls; // present, even empty, when the delta has a list

    bool operator==(const ChatStreamChunk&) const = default;
};

// One event of a streamed chat answer.
struct ChatStreamEvent {
    enum class Kind { Chunk, Done, Error };
    Kind kind = Kind::Chunk;
    ChatStreamChunk chunk; // Kind::Chunk
    QString error;         // Kind::Error: the service's message, or why a chunk could not be read
};

// Turns the bytes of a streamed chat answer into events: chunks, the closing "[DONE]", and errors
// (an error object sent inside the stream, a chunk that is not a JSON object, or an event longer than
// ServerSentEventParser::longestEvent, after which the reader reads nothing more).
class ChatStreamReader {
public:
    using EventHandler = std::function<void(const ChatStreamEvent&)>;

    void feed(QByteArrayView bytes, const EventHandler& onEvent);
    static QString eventTooLongMessage();

    // One event's data: the usual chunk is read directly, the rest through the JSON parser.
    static ChatStreamEvent decode(const QByteArray& data);
    // The same through the JSON parser always.
    static ChatStreamEvent decodeWithJsonParser(const QByteArray& data);

private:
    ServerSentEventParser m_parser;
};
