#pragma once

#include "ai/ChatTurn.h"

#include <QString>

#include <functional>
#include <memory>

// One running request; cancelling it stops its pieces.
class AnswerStream {
public:
    virtual ~AnswerStream() = default;
    virtual void cancel() = 0;
};

// Sends a chat request and hands back the answer in pieces: the pieces in arrival order, then the end
// once. The handlers may be called on any thread.
class AnswerStreamer {
public:
    using PieceHandler = std::function<void(const QString& piece)>;
    using EndHandler = std::function<void(ChatTurn::Outcome outcome, const QString& error)>;

    virtual ~AnswerStreamer() = default;

    // The prompt template filled with `text`, asked of `model`.
    virtual std::unique_ptr<AnswerStream> stream(const QString& promptTemplate, const QString& model,
                                                 const QString& text, PieceHandler onPiece, EndHandler onEnd) = 0;
};
