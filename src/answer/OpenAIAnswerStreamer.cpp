/*
 * Adapts a chat answer to the AnswerStream interface. stream() starts the turn through
 * streamChatAnswer and wraps the cancel callable that call returns, so calling cancel() or
 * destroying the stream both stop the request.
 */
#include "answer/OpenAIAnswerStreamer.h"

#include "ai/ServiceRequests.h"

namespace {

class TurnStream : public AnswerStream {
public:
    explicit TurnStream(std::function<void()> cancel)
        : m_cancel(std::move(cancel))
    {
    }
    // Dropping the unique_ptr also cancels, so after an explicit cancel() the callable runs a
    // second time.
    ~TurnStream() override { cancel(); }

    void cancel() override { m_cancel(); }

private:
    std::function<void()> m_cancel;
};

} // namespace

OpenAIAnswerStreamer::OpenAIAnswerStreamer(ServiceEnvironment environment)
    : m_environment(std::move(environment))
{
}

std::unique_ptr<AnswerStream> OpenAIAnswerStreamer::stream(const QString& promptTemplate, const QString& model,
                                                           const QString& text, PieceHandler onPiece, EndHandler onEnd)
{
    return std::make_unique<TurnStream>(
        streamChatAnswer(m_environment, promptTemplate, model, text, std::move(onPiece), std::move(onEnd)));
}
