/*
 * The chat's fixed part (template, client and query) is built once here. Each streamChat copies
 * that query, appends the filled template as the user's message and hands it to a new ChatTurn.
 */
#include "ai/network/OpenAIPrompt.h"

#include "ai/network/OpenAIClient.h"
#include "ai/network/OpenAIConfiguration.h"

namespace {
// Exact names only: every other model, other "o1" names included, gets the developer message.
bool takesNoInstructions(const QString& model)
{
    return model == QLatin1String("o1-preview") || model == QLatin1String("o1-mini");
}
} // namespace

OpenAIPrompt::OpenAIPrompt(const QString& prompt, const QString& model, const ServiceEnvironment& environment)
    : prompt(prompt)
    , openAI(std::make_shared<OpenAIClient>(OpenAIConfiguration::make(environment)))
    , query(makeQuery(std::nullopt, model, environment.instructions))
{
}

ChatQuery OpenAIPrompt::makeQuery(const std::optional<QList<FunctionDefinition>>& tools, const QString& model,
                                  const std::function<QString()>& instructions)
{
    ChatQuery query;
    query.model = model;
    if (takesNoInstructions(model))
        return query;
    query.messages.append({QStringLiteral("developer"), instructions()});
    if (tools) {
        // The image tool comes first, so even an empty list yields a query offering one tool.
        QList<ChatTool> chatTools{imageToolDefinition()};
        for (const FunctionDefinition& definition : *tools) {
            // A tool whose parameters are no schema cannot be offered; the others still are.
            if (const std::optional<ChatTool> tool = makeChatTool(definition))
                chatTools.append(*tool);
        }
        query.tools = chatTools;
    }
    return query;
}

ChatTurn* OpenAIPrompt::streamChat(const QString& text, ChatTurn::PieceHandler onPiece) const
{
    // Copied, so the stored query never gathers the turns sent through it.
    ChatQuery request = query;
    request.messages.append({QStringLiteral("user"), fillPromptTemplate(prompt, text, options)});
    return new ChatTurn(openAI, request, std::move(onPiece));
}
