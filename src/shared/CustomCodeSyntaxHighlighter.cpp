/*
 * Turns code text into a styled fragment. A lazily made engine colours the code when it is short
 * enough, the result is set in the code font, and the fragment is cached under the code text
 * alone.
 */
#include "shared/CustomCodeSyntaxHighlighter.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const QString kPlainText = QStringLiteral("plaintext");
}

CodeHighlightEngine* CustomCodeSyntaxHighlighter::syntaxHighlighter() const
{
    // The outer optional records that creation was tried, so a failed create is not retried on
    // every call. ignoreIllegals is turned on so that a broken language definition still yields
    // uncoloured code.
    if (!m_syntaxHighlighter) {
        m_syntaxHighlighter = CodeHighlightEngine::create();
        if (*m_syntaxHighlighter)
            (*m_syntaxHighlighter)->ignoreIllegals = true;
    }
    return m_syntaxHighlighter->get();
}

QFont CustomCodeSyntaxHighlighter::codeFont()
{
    // The shipped code font when installed; any monospaced face otherwise.
    QFont font(QStringLiteral("UbuntuMonoNFM"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(14);
    return font;
}

QString CustomCodeSyntaxHighlighter::resolveLanguage(const std::optional<QString>& language) const
{
    if (!language)
        return kPlainText;
    QString name = *language;
    if (name == QLatin1String("shell") || name == QLatin1String("sh"))
        name = QStringLiteral("bash");
    // A name the engine does not list, or having no engine at all, falls back to plain text. "sh"
    // becomes "bash" before this check.
    if (const CodeHighlightEngine* engine = syntaxHighlighter(); engine && engine->supportedLanguages().contains(name))
        return name;
    return kPlainText;
}

QTextDocumentFragment CustomCodeSyntaxHighlighter::highlightCode(const QString& code,
                                                                 const std::optional<QString>& language)
{
    if (const auto cached = cacheCode.constFind(code); cached != cacheCode.constEnd())
        return *cached;

    std::optional<QTextDocumentFragment> coloured;
    // Without an engine or when over the limit, coloured stays empty and the plain code is
    // inserted below.
    if (CodeHighlightEngine* engine = syntaxHighlighter(); engine && code.size() <= longestHighlightedCode)
        coloured = engine->highlight(code, resolveLanguage(language));

    QTextDocument document;
    QTextCursor cursor(&document);
    if (coloured)
        cursor.insertFragment(*coloured);
    else
        cursor.insertText(code);
    cursor.select(QTextCursor::Document);
    QTextCharFormat font;
    // FontPropertiesSpecifiedOnly merges only the font fields, so the colours the engine set
    // survive.
    font.setFont(codeFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    cursor.mergeCharFormat(font);

    QTextDocumentFragment styled(&document);
    cacheCode.insert(code, styled);
    return styled;
}
