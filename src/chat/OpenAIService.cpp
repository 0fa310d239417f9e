/*
 * Runs each chat request as a continuation of the one asked for before it, on the task pool. All
 * requests use one shared prompt, which holds the conversation, and the chain lets only one of
 * them use it at a time.
 */
#include "chat/OpenAIService.h"
#include "chat/ChatRounds.h"

OpenAIService::OpenAIService(OpenAIPrompt openAI, QThreadPool& pool)
    : m_openAI(std::make_shared<OpenAIPrompt>(std::move(openAI)))
    , m_pool(pool)
    , m_last(QtFuture::makeReadyFuture())
{
}

QFuture<void> OpenAIService::startChat(const ChatContext& context, UpdateCallback update)
{
    return enqueue(
        [context, update = std::move(update)](OpenAIPrompt& openAI) { ::startChat(openAI, context, update); });
}

QFuture<void> OpenAIService::continueChat(int index, const QString& text, UpdateCallback update)
{
    return enqueue([index, text, update = std::move(update)](OpenAIPrompt& openAI) {
        ::continueChat(openAI, index, text, update);
    });
}

QFuture<void> OpenAIService::enqueue(std::function<void(OpenAIPrompt& openAI)> operation)
{
    std::lock_guard lock(m_mutex);
    // The lambda holds its own share of the prompt, so a running operation keeps it alive after
    // the service is gone. The mutex stops two callers from chaining onto the same earlier future.
    m_last = m_last.then(&m_pool, [openAI = m_openAI, operation = std::move(operation)] { operation(*openAI); });
    return m_last;
}
