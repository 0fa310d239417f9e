/*
 * Tests CustomCodeSyntaxHighlighter in four ways: mapping language names, colouring code into a
 * QTextDocumentFragment in a fixed code font, falling back to uncoloured text for unknown
 * languages or for code longer than longestHighlightedCode, and caching by code text. coloursOf
 * inserts a fragment into a scratch document and collects the distinct foreground colours of its
 * format ranges, so an empty set means nothing was coloured.
 */
#include "shared/CustomCodeSyntaxHighlighter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

QSet<QString> coloursOf(const QTextDocumentFragment& fragment)
{
    QTextDocument document;
    QTextCursor(&document).insertFragment(fragment);
    QSet<QString> colours;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.textFormats()) {
            // Only ranges that set a foreground count; ranges that set just the font, as plain
            // text does, add nothing.
            if (range.format.hasProperty(QTextFormat::ForegroundBrush))
                colours.insert(range.format.foreground().color().name());
        }
    }
    return colours;
}

TEST(CustomCodeSyntaxHighlighter, ResolvesLanguageNames)
{
    CustomCodeSyntaxHighlighter highlighter;
    // sh and shell are aliases for bash. Anything not matched exactly, including no language at
    // all, falls back to plaintext.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("sh"), QStringLiteral("bash")},
        {QStringLiteral("shell"), QStringLiteral("bash")},
        {QStringLiteral("python"), QStringLiteral("python")},
        {QStringLiteral("Python"),
         QStringLiteral("plaintext")}, // letter case is kept, and the facility lists lower case
        {QStringLiteral("no-such-language"), QStringLiteral("plaintext")},
        {std::nullopt, QStringLiteral("plaintext")},
    };
    for (const auto& [language, expected] : cases)
        EXPECT_EQ(highlighter.resolveLanguage(language), expected)
            << language.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(CustomCodeSyntaxHighlighter, ColoursCodeInTheCodeFont)
{
    CustomCodeSyntaxHighlighter highlighter;
    const QString code = QStringLiteral("def f(x):\n    return \"text\"  # note\n");
    const QTextDocumentFragment styled = highlighter.highlightCode(code, QStringLiteral("python"));

    EXPECT_EQ(styled.toPlainText(), code);
    EXPECT_GE(coloursOf(styled).size(), 3); // keyword, string, comment

    QTextDocument document;
    QTextCursor(&document).insertFragment(styled);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.textFormats()) {
            // Every range, coloured or not, carries the code font at 14 pixels.
            EXPECT_EQ(range.format.font().family(), QStringLiteral("UbuntuMonoNFM"));
            EXPECT_EQ(range.format.font().pixelSize(), 14);
        }
    }
}

TEST(CustomCodeSyntaxHighlighter, PlainTextIsNotColoured)
{
    CustomCodeSyntaxHighlighter highlighter;
    EXPECT_TRUE(coloursOf(highlighter.highlightCode(QStringLiteral("if x then y"), std::nullopt)).isEmpty());
}

TEST(CustomCodeSyntaxHighlighter, CodeBeyondTheBoundIsShownUncolouredInTheCodeFont)
{
    CustomCodeSyntaxHighlighter highlighter;
    const QString line = QStringLiteral("def f(x):\n    return \"text\"  # note\n");
    // Integer division repeats the line as many whole times as fit, so atBound is at most
    // longestHighlightedCode characters long and is still coloured.
    const QString atBound = line.repeated(CustomCodeSyntaxHighlighter::longestHighlightedCode / line.size());
    EXPECT_FALSE(coloursOf(highlighter.highlightCode(atBound, QStringLiteral("python"))).isEmpty());

    // Adding longestHighlightedCode more letters puts the text past the bound whatever its value.
    const QString beyond = atBound + QString(CustomCodeSyntaxHighlighter::longestHighlightedCode, QLatin1Char('a'));
    const QTextDocumentFragment styled = highlighter.highlightCode(beyond, QStringLiteral("python"));
    EXPECT_EQ(styled.toPlainText(), beyond);
    EXPECT_TRUE(coloursOf(styled).isEmpty());
    QTextDocument document;
    QTextCursor(&document).insertFragment(styled);
    const QList<QTextLayout::FormatRange> formats = document.begin().textFormats();
    // Asserted before first(), which needs a non-empty list.
    ASSERT_FALSE(formats.isEmpty());
    EXPECT_EQ(formats.first().format.font().family(), QStringLiteral("UbuntuMonoNFM"));
}

TEST(CustomCodeSyntaxHighlighter, CachesByCodeTextWhateverTheLanguage)
{
    CustomCodeSyntaxHighlighter highlighter;
    const QString code = QStringLiteral("int main() { return 0; }");
    const QTextDocumentFragment first = highlighter.highlightCode(code, std::nullopt);
    // Same text with a language: the cached uncoloured result from the first call comes back, so
    // the language is not part of the cache key.
    const QTextDocumentFragment second = highlighter.highlightCode(code, QStringLiteral("cpp"));
    EXPECT_TRUE(coloursOf(second).isEmpty());
    EXPECT_EQ(first.toHtml(), second.toHtml());
}

} // namespace
