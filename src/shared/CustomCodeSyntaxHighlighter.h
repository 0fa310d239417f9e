#pragma once

#include "shared/CodeHighlightEngine.h"

#include <QHash>
#include <QString>
#include <QTextDocumentFragment>

#include <memory>
#include <optional>

// Turns a code block of an answer into styled text in the monospaced code font, once per code text.
// The colouring facility is made when a first code text asks for it. Used on one thread only.
class CustomCodeSyntaxHighlighter {
public:
    // The facility's name for `language`: "shell" and "sh" read as "bash"; unknown or no name gives
    // "plaintext".
    QString resolveLanguage(const std::optional<QString>& language) const;

    // The styled code; a code text highlighted before is returned from the cache whatever the language.
    // Code longer than longestHighlightedCode is shown uncoloured.
    QTextDocumentFragment highlightCode(const QString& code, const std::optional<QString>& language);

    // Colouring costs up to some 15 ms a kilobyte (one long identifier in C++), and more than its length
    // on some shapes: beyond this a block is not coloured, so no block holds the thread for long.
    static constexpr qsizetype longestHighlightedCode = 2 * 1024;

    static QFont codeFont();

private:
    CodeHighlightEngine* syntaxHighlighter() const; // none when the facility is unavailable

    mutable std::optional<std::unique_ptr<CodeHighlightEngine>> m_syntaxHighlighter; // not made yet: none
    QHash<QString, QTextDocumentFragment> cacheCode;
};
