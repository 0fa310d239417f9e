#include "shared/CustomCodeSyntaxHighlighter.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {
const QString kPlainText = QStringLiteral("plaintext");
}

CustomCodeSyntaxHighlighter::CustomCodeSyntaxHighlighter()
    : syntaxHighlighter(CodeHighlightEngine::create())
{
    if (syntaxHighlighter)
        syntaxHighlighter->ignoreIllegals = true;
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
    if (syntaxHighlighter && syntaxHighlighter->supportedLanguages().contains(name))
        return name;
    return kPlainText;
}

QTextDocumentFragment CustomCodeSyntaxHighlighter::highlightCode(const QString& code,
                                                                 const std::optional<QString>& language)
{
    if (const auto cached = cacheCode.constFind(code); cached != cacheCode.constEnd())
        return *cached;

    std::optional<QTextDocumentFragment> coloured;
    if (syntaxHighlighter && code.size() <= longestHighlightedCode)
        coloured = syntaxHighlighter->highlight(code, resolveLanguage(language));

    QTextDocument document;
    QTextCursor cursor(&document);
    if (coloured)
        cursor.insertFragment(*coloured);
    else
        cursor.insertText(code);
    cursor.select(QTextCursor::Document);
    QTextCharFormat font;
    font.setFont(codeFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    cursor.mergeCharFormat(font);

    QTextDocumentFragment styled(&document);
    cacheCode.insert(code, styled);
    return styled;
}
