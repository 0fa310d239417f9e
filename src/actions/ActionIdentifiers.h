#pragma once

#include <QString>

// Identifiers of the built-in actions that are not AI actions (those are given by LLMAction).
namespace ActionIdentifiers {
inline const QString webSearch = QStringLiteral("quillmothai.websearch");
inline const QString copy = QStringLiteral("quillmothai.copy");
inline const QString readAloud = QStringLiteral("quillmothai.readaloud");
} // namespace ActionIdentifiers
