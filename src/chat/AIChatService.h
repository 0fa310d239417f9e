#pragma once

#include "ai/ChatContext.h"
#include "ai/ResponseMessage.h"

#include <QFuture>
#include <QString>

// A chat conversation with the AI service. Everything the caller learns arrives as reports through
// the update callback, which is called off the GUI thread; the returned future finishes when the
// conversation's last round has ended.
class AIChatService {
public:
    virtual ~AIChatService() = default;

    // Starts the conversation from a selection.
    virtual QFuture<void> startChat(const ChatContext& context, UpdateCallback update) = 0;
    // Adds the user's message, which stands at `index` of the caller's list, and goes on from it.
    virtual QFuture<void> continueChat(int index, const QString& text, UpdateCallback update) = 0;
};
