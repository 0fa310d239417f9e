#pragma once

#include <QString>

#include <functional>
#include <memory>

// How a streamed answer ended.
struct StreamEnd {
    enum class Kind { Completed, Failed, Cancelled };
    Kind kind = Kind::Completed;
    QString message; // the service's message when failed
};

// One running request; cancelling it stops its pieces.
class AnswerStream {
public:
    virtual ~AnswerStream() = default;
    virtual void cancel() = 0;
};

// Sends a chat request and hands back the answer in pieces. The handlers may be called on any thread:
// the pieces in arrival order, then the end once.
class AnswerStreamer {
public:
    using PieceHandler = std::function<void(const QString& piece)>;
    using EndHandler = std::function<void(const StreamEnd& end)>;

    virtual ~AnswerStreamer() = default;

    // The prompt template filled with `text`, asked of `model`.
    virtual std::unique_ptr<AnswerStream> stream(const QString& promptTemplate, const QString& model,
                                                 const QString& text, PieceHandler onPiece, EndHandler onEnd) = 0;
};
