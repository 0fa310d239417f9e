#pragma once

#include <QSet>
#include <QString>
#include <QTextDocumentFragment>

#include <memory>
#include <optional>

// Colours code in a named language with GNU Source-highlight. Creating one reads the language map
// of the installed data folder and may fail; languages are compiled on first use and kept.
class CodeHighlightEngine {
public:
    // None when the data folder or its language map cannot be read.
    static std::unique_ptr<CodeHighlightEngine> create();
    ~CodeHighlightEngine();

    // With this on, a language definition that fails to load gives the code uncoloured instead of
    // no result.
    bool ignoreIllegals = false;

    const QSet<QString>& supportedLanguages() const { return m_languages; }

    // The code coloured as `language` (a name of supportedLanguages(); any other is read as plain
    // text), or none when the language cannot be used and ignoreIllegals is off.
    std::optional<QTextDocumentFragment> highlight(const QString& code, const QString& language);

private:
    struct Impl;
    explicit CodeHighlightEngine(std::unique_ptr<Impl> impl, QSet<QString> languages);

    std::unique_ptr<Impl> m_impl;
    QSet<QString> m_languages;
};
