#pragma once

#include "shared/CodeHighlightEngine.h"

#include <srchilite/langdefmanager.h>
#include <srchilite/langmap.h>
#include <srchilite/regexrulefactory.h>

#include <string>

// Colours code with GNU Source-highlight, in the colours of the dark theme.
class SourceHighlightEngine final : public CodeHighlightEngine {
public:
    // Reads the language map of `dataDir`; throws when it cannot.
    explicit SourceHighlightEngine(const std::string& dataDir);

    const QSet<QString>& supportedLanguages() const override { return m_languages; }
    std::optional<QTextDocumentFragment> highlight(const QString& code, const QString& language) override;

private:
    std::string m_dataDir;
    srchilite::RegexRuleFactory m_ruleFactory;
    srchilite::LangDefManager m_definitions{&m_ruleFactory};
    srchilite::LangMap m_languageMap;
    QSet<QString> m_languages;
};
