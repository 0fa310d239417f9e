#pragma once

#include "ai/network/OpenAIPrompt.h"
#include "chat/AIChatService.h"

#include <QFuture>
#include <QThreadPool>

#include <memory>
#include <mutex>

// The chat service over one OpenAIPrompt, whose query holds the conversation: one service, one
// conversation. Its operations run on the task pool one after another, in the order they were asked
// for, so only one at a time changes the conversation; an operation still running when the service
// goes runs to its end.
class OpenAIService : public AIChatService {
public:
    explicit OpenAIService(OpenAIPrompt openAI, QThreadPool& pool = *QThreadPool::globalInstance());

    QFuture<void> startChat(const ChatContext& context, UpdateCallback update) override;
    QFuture<void> continueChat(int index, const QString& text, UpdateCallback update) override;

private:
    QFuture<void> enqueue(std::function<void(OpenAIPrompt& openAI)> operation);

    std::shared_ptr<OpenAIPrompt> m_openAI; // touched only by the running operation
    QThreadPool& m_pool;
    std::mutex m_mutex;
    QFuture<void> m_last; // the operation asked for last
};
