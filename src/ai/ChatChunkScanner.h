#pragma once

#include "ai/ChatStreamReader.h"

#include <QByteArrayView>

#include <optional>

// Reads the usual chunk of a streamed answer straight from its text, without building a JSON
// document: an object of plain members (texts, numbers, true, false, null) and a "choices" list of
// one choice, itself of plain members and a "delta" object of plain members. Anything else (an
// error object, tool calls, a usage object, several choices, a repeated member, text that is not
// valid UTF-8, escapes or numbers spelled unusually: an exponent, many digits) gives none, and the
// full JSON parser reads it; whatever this reads, it reads as that parser does.
std::optional<ChatStreamChunk> scanCommonChunk(QByteArrayView json);
