#pragma once

#include "actions/PromptTemplate.h"
#include "ai/ChatContext.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class PreferredLanguages;

// Double-brace templates of the chat path ("{{ selected.text }}", "{{ query }}"; see TemplateEngine.h),
// rendered without escaping. Text outside double braces, single-brace placeholders included, is
// copied unchanged; a missing variable renders as nothing. Every failure is one log line and the empty
// text; `failure`, when given, receives the reason a rendering failed.

// The object `arguments` holds as JSON; none, with a log line, when it holds anything else.
std::optional<QJsonObject> parseToolArguments(const QString& arguments);

// `templateText` rendered with `context`, whose values may be texts, numbers, booleans, lists and maps.
QString renderTemplate(const QString& templateText, const QVariantMap& context, QString* failure = nullptr);

// A tool's result template rendered with the members of the call's arguments, and "system" holding
// the user's preferred language name as "language".
QString renderToolTemplate(const QString& templateText, const QString& arguments, const PreferredLanguages& languages,
                           QString* failure = nullptr);

// An action's prompt rendered with "selected" (the context's text, webPageURL and bundleID) and,
// when given, "options".
QString renderActionTemplate(const QString& templateText, const ChatContext& context,
                             const std::optional<PromptOptions>& options, QString* failure = nullptr);

// The first message of a chat: the action's prompt rendered as renderActionTemplate does, then its
// "{selected.text}" and "{selected.options.<key>}" placeholders filled (fillPromptTemplate). Only
// the prompt's own text is filled: what rendering put in is data and is not searched again.
QString actionPromptMessage(const QString& templateText, const ChatContext& context,
                            const std::optional<PromptOptions>& options, QString* failure);
