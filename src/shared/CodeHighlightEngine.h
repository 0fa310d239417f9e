#pragma once

#include <QSet>
#include <QString>
#include <QTextDocumentFragment>

#include <memory>
#include <optional>

// Colours code in a named language (GNU Source-highlight, shared/sourcehighlight/). Creating one
// reads the language map of the installed data folder and may fail; languages are compiled on first
// use and kept.
class CodeHighlightEngine {
public:
    // None when the data folder or its language map cannot be read.
    static std::unique_ptr<CodeHighlightEngine> create();
    virtual ~CodeHighlightEngine() = default;

    // With this on, a language definition that fails to load gives the code uncoloured instead of
    // no result.
    bool ignoreIllegals = false;

    virtual const QSet<QString>& supportedLanguages() const = 0;

    // The code coloured as `language` (a name of supportedLanguages(); any other is read as plain
    // text), or none when the language cannot be used and ignoreIllegals is off.
    virtual std::optional<QTextDocumentFragment> highlight(const QString& code, const QString& language) = 0;
};
