/*
 * Assembles the system prompt of a chat request from the clock, the user's place and the fixed
 * assistant text. buildSystemPrompt writes the time line, then the location line, and
 * assistantText() supplies the full stop that ends that line along with the instructions.
 */
#include "ai/AssistantInstructions.h"

#include "ai/LocationManager.h"
#include "platform/Clock.h"

#include <QLocale>

const QString& assistantText()
{
    // Built once on first call; it starts with ".\n" because it closes the "Location:" line that
    // buildSystemPrompt leaves open.
    static const QString text = QStringLiteral(
        ".\n"
        "You are an intelligent assistant named QuillmothAI, designed to operate on Linux. Your primary role is to "
        "assist users with text editing and translation tasks. You can seamlessly translate text into any language, "
        "summarize content, and correct grammar errors, don't forget to answer like an editor just give the response "
        "without more information or introduction like \"the answer is\" or \"the translation is\""
        "\n\n"
        "When handling follow-up questions, you should consider the full conversation context including the "
        "original text and previous responses to provide coherent and contextually relevant answers."
        "\n\n"
        "Aim to respond in the original language of the text whenever possible, unless the user specifically "
        "requests a different language or translation. Always ensure that your responses are clear, concise, and "
        "relevant to the user's requests, adapting to their needs and preferences.");
    return text;
}

QString buildSystemPrompt(const Clock& clock, const LocationManager& location)
{
    // A fixed pattern, so the date's field order is the same in every locale.
    const QString now = QLocale().toString(clock.now(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const std::optional<QString> place = location.place();
    const QString where = place ? QStringLiteral("I'm at ") + *place : QString();
    return QStringLiteral("Current time is ") + now + QStringLiteral(".\nLocation: ") + where + assistantText();
}
