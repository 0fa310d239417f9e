#pragma once

#include "ai/ChatTurn.h"
#include "ai/network/OpenAIPrompt.h"
#include "support/LogCapture.h"

#include <QStringList>

#include <optional>

#include <gtest/gtest.h>

// What one turn delivered, and how it ended.
struct TurnRecord {
    QStringList pieces;
    std::optional<ChatTurn::Outcome> outcome;
    QString error;
};

// Starts `prompt`'s turn on `text`, recording what it delivers and how it ends into `record`.
inline ChatTurn* streamInto(TurnRecord& record, const OpenAIPrompt& prompt, const QString& text)
{
    ChatTurn* turn = prompt.streamChat(text, [&record](const QString& piece) { record.pieces.append(piece); });
    QObject::connect(turn, &ChatTurn::ended, [&record](ChatTurn::Outcome outcome, const QString& error) {
        EXPECT_FALSE(record.outcome.has_value()) << "ended twice";
        record.outcome = outcome;
        record.error = error;
    });
    return turn;
}

// How many "completion error" lines `log` holds.
inline int completionErrorLines(const LogCapture& log)
{
    int count = 0;
    for (const QString& line : log.lines())
        count += line.startsWith(QStringLiteral("completion error ")) ? 1 : 0;
    return count;
}
