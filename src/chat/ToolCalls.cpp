/*
 * Runs a round's tool calls one after another. Each call first reports its start text. It then
 * asks the image endpoint for a picture or runs the matching plug-in command, reports the result,
 * and adds a "tool" message for the conversation. The first template, image or launch failure ends
 * the run as its error.
 */
#include "chat/ToolCalls.h"

#include "ai/network/OpenAIPrompt.h"
#include "chat/ChatReports.h"
#include "chat/ImageTool.h"
#include "chat/PluginTool.h"
#include "chat/ToolTemplates.h"
#include "platform/PreferredLanguages.h"

#include <QHash>

namespace {

using Role = ResponseMessage::Role;
using Status = ResponseMessage::Status;

// The tool's template filled with the call, or the standard text when it has none or it cannot be
// rendered (then `failure` says why).
QString startedText(const ChatToolCall& call, const FunctionDefinition* definition, QString* failure)
{
    // If the template fails, `failure` is set. This function then returns the standard text, which
    // the caller still reports before it stops the run.
    if (definition && definition->template_) {
        const QString rendered = renderToolTemplate(*definition->template_, call.arguments,
                                                    PreferredLanguages::system(), failure);
        if (failure->isEmpty())
            return rendered;
    }
    return ChatReports::localized("calling_tool", "tool message", call.name);
}

ChatQueryMessage toolMessage(const ChatToolCall& call, const QString& content)
{
    // The call's id goes with the reply, so the reply is paired with the call that asked for it.
    return {QStringLiteral("tool"), content, {}, call.id};
}

} // namespace

ToolRun runToolCalls(const ToolCallTable& calls, int& index, const UpdateCallback& update, const OpenAIPrompt& value,
                     OpenAIClient& client)
{
    ToolRun run;
    // With no call there is no report, so the index stays: the receiver cannot be left a gap.
    if (!value.tools || calls.isEmpty())
        return run;
    // Every call of this run reports into the one message after the last, so the index moves once,
    // not once per call.
    ++index;
    QHash<QString, FunctionDefinition> definitions;
    for (const FunctionDefinition& definition : *value.tools)
        definitions.insert(definition.name, definition);

    for (const ChatToolCall& call : calls) {
        const auto found = definitions.constFind(call.name);
        const FunctionDefinition* definition = found == definitions.cend() ? nullptr : &*found;
        QString failure;
        // Each start text is sent as new, so it replaces what the message held before, including
        // an earlier call's result.
        ChatReports::send(update, index, startedText(call, definition, &failure), Role::tool, Status::updating, true);
        if (!failure.isEmpty()) {
            run.error = QStringLiteral("the template of %1 cannot be rendered: %2").arg(call.name, failure);
            return run;
        }

        // The image tool is matched by name before any definition is consulted, so it runs even
        // when `value`'s tools do not define it.
        if (call.name == imageToolDefinition().name) {
            const ImageAnswer image = generateImage(call.arguments, client);
            if (image.error) {
                run.error = image.error;
                return run;
            }
            run.messages.append(toolMessage(call, image.url));
            // The view gets a Markdown image that links to itself, while the conversation gets
            // only the bare address.
            const QString picture = QStringLiteral("[![this is picture](%1)](%1)").arg(image.url);
            ChatReports::send(update, index, picture, Role::tool, Status::finished, true);
        } else if (definition) {
            const PluginCommandRun tool = runPluginTool(call.arguments, value.options, *definition);
            if (tool.launchError) {
                run.error = tool.launchError;
                return run;
            }
            // A command that gives no output adds neither a report nor a tool message.
            if (!tool.output)
                continue;
            QString text = *tool.output;
            bool isNew = true;
            // With showResult false, the output is hidden from the view but still goes to the
            // conversation. A tool with a template appends an empty piece, which keeps its start
            // text. A tool without one gets the standard "called" text.
            if (definition->showResult == false) {
                if (definition->template_) {
                    text.clear();
                    isNew = false;
                } else {
                    text = ChatReports::localized("called_tool", "tool message", definition->name);
                }
            }
            ChatReports::send(update, index, text, Role::tool, Status::finished, isNew);
            run.messages.append(toolMessage(call, *tool.output));
        }
    }
    return run;
}
