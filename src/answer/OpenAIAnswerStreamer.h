#pragma once

#include "ai/ServiceEnvironment.h"
#include "answer/AnswerStreamer.h"

// Streams answers from the AI service: each request is a new OpenAIPrompt and one chat turn.
class OpenAIAnswerStreamer : public AnswerStreamer {
public:
    explicit OpenAIAnswerStreamer(ServiceEnvironment environment);

    std::unique_ptr<AnswerStream> stream(const QString& promptTemplate, const QString& model, const QString& text,
                                         PieceHandler onPiece, EndHandler onEnd) override;

private:
    ServiceEnvironment m_environment;
};
