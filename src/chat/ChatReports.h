#pragma once

#include "ai/ResponseMessage.h"

#include <QString>

// The reports a conversation makes, each about a message with a fresh id.
namespace ChatReports {

// A text of the conversation's reports, looked up by key in the installed translations, then in the
// program's own table; the key itself when neither holds it. `argument` fills the text's one
// placeholder.
QString localized(const char* key, const char* comment);
QString localized(const char* key, const char* comment, const QString& argument);

void send(const UpdateCallback& update, int index, const QString& text, ResponseMessage::Role role,
          ResponseMessage::Status status, bool isNew);

// "Waiting", from the system, until the round's answer replaces it.
void waiting(const UpdateCallback& update, int index);
// A conversation's step failed with `error`.
void failure(const UpdateCallback& update, int index, const QString& error);
// The answer before it was cut short, by `reason`.
void incomplete(const UpdateCallback& update, int index, const QString& reason);
// The conversation ran out of rounds.
void roundLimit(const UpdateCallback& update, int index);

} // namespace ChatReports
