#include "answer/OpenAIAnswerStreamer.h"

#include "ai/OpenAIPrompt.h"

#include <QPointer>

namespace {

// The turn deletes itself once it has ended, so it is held weakly.
class TurnStream : public AnswerStream {
public:
    explicit TurnStream(ChatTurn* turn)
        : m_turn(turn)
    {
    }
    ~TurnStream() override { cancel(); }

    void cancel() override
    {
        if (m_turn)
            m_turn->cancel();
    }

private:
    QPointer<ChatTurn> m_turn;
};

} // namespace

OpenAIAnswerStreamer::OpenAIAnswerStreamer(ServiceEnvironment environment)
    : m_environment(std::move(environment))
{
}

std::unique_ptr<AnswerStream> OpenAIAnswerStreamer::stream(const QString& promptTemplate, const QString& model,
                                                           const QString& text, PieceHandler onPiece, EndHandler onEnd)
{
    const OpenAIPrompt prompt(promptTemplate, model, m_environment);
    ChatTurn* turn = prompt.streamChat(text, std::move(onPiece));
    QObject::connect(
        turn, &ChatTurn::ended, turn,
        [onEnd = std::move(onEnd)](ChatTurn::Outcome outcome, const QString& error) { onEnd(outcome, error); });
    return std::make_unique<TurnStream>(turn);
}
