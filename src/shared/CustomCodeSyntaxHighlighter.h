#pragma once

#include "shared/CodeHighlightEngine.h"

#include <QHash>
#include <QString>
#include <QTextDocumentFragment>

#include <memory>
#include <optional>

// Turns a code block of an answer into styled text in the monospaced code font, once per code text.
// Used on one thread only.
class CustomCodeSyntaxHighlighter {
public:
    CustomCodeSyntaxHighlighter();

    // The facility's name for `language`: "shell" and "sh" read as "bash"; unknown or no name gives
    // "plaintext".
    QString resolveLanguage(const std::optional<QString>& language) const;

    // The styled code; a code text highlighted before is returned from the cache whatever the language.
    QTextDocumentFragment highlightCode(const QString& code, const std::optional<QString>& language);

    static QFont codeFont();

private:
    std::unique_ptr<CodeHighlightEngine> syntaxHighlighter; // none when the facility is unavailable
    QHash<QString, QTextDocumentFragment> cacheCode;
};
