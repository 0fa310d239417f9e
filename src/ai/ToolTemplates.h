#pragma once

#include "actions/PromptTemplate.h"
#include "ai/ChatContext.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class PreferredLanguages;

// Double-brace templates of the chat path ("{{ selected.text }}", "{{ query }}"), rendered with HTML
// escaping off. Text outside double braces, single-brace placeholders included, is copied unchanged;
// a missing variable renders as nothing. Every failure is one log line and the empty text.

// The object `arguments` holds as JSON; none, with a log line, when it holds anything else.
std::optional<QJsonObject> parseToolArguments(const QString& arguments);

// `templateText` rendered with `context`, whose values may be texts, numbers, booleans, lists and maps.
QString renderTemplate(const QString& templateText, const QVariantMap& context);

// A tool's result template rendered with the members of the call's arguments, and "system" holding
// the user's preferred language name as "language".
QString renderToolTemplate(const QString& templateText, const QString& arguments, const PreferredLanguages& languages);

// An action's prompt rendered with "selected" (the context's text, webPageURL and bundleID) and,
// when given, "options".
QString renderActionTemplate(const QString& templateText, const ChatContext& context,
                             const std::optional<PromptOptions>& options);
