/*
 * Parameterised tests feed Markdown to MarkdownConversion::plainText and compare the result with
 * the text a reader would see. Each INSTANTIATE_TEST_SUITE_P adds a group of Conversion pairs
 * under its own prefix, and each pair is run by the single RendersWhatTheReaderSees test. The
 * plain tests after them cover emphasis nested 100,000 deep, the single trailing line feed dropped
 * by plainText, the mark-up commonMark writes back, and the table and bare-link extensions.
 */
#include "markdown/MarkdownConversion.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Both strings are UTF-8 literals, turned into QString only when the test runs, so the expected
// text can hold non-ASCII characters such as "Café" and emoji.
struct Conversion {
    const char* markdown;
    const char* plain;
};

// Each value in a Values list becomes one test case, named after its suite prefix and its index.
class PlainTextTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(PlainTextTest, RendersWhatTheReaderSees)
{
    // Both sides are decoded the same way, so any difference comes from the conversion and not
    // from encoding.
    EXPECT_EQ(MarkdownConversion::plainText(QString::fromUtf8(GetParam().markdown)),
              QString::fromUtf8(GetParam().plain));
}

// Expected here: emphasis and strikethrough lose their marks, a heading keeps only its text,
// trailing blank lines go, a link keeps its text but not its URL, empty input gives empty output,
// and quotes and emoji pass through unchanged. The later suites also show list markers and numbers
// kept as written, table delimiter rows rewritten to "| --- |", hard-break spaces dropped, and
// entities and escapes decoded.
INSTANTIATE_TEST_SUITE_P(CmarkFixtures, PlainTextTest,
                         ::testing::Values(Conversion{"**bold**", "bold"}, Conversion{"- one", "- one"},
                                           Conversion{"", ""},
                                           Conversion{"# Title\n\nSome *text*.", "Title\n\nSome text."},
                                           Conversion{"~~gone~~ kept", "gone kept"},
                                           Conversion{"Line one\n\n\n", "Line one"},
                                           Conversion{"`code` and [link](https://example.com)", "code and link"},
                                           Conversion{"Café 👍🏽 \"quoted\"", "Café 👍🏽 \"quoted\""}));

// What the answer says arrives as written; only Markdown's own mark-up goes.
INSTANTIATE_TEST_SUITE_P(
    WrittenAsSaid, PlainTextTest,
    ::testing::Values(Conversion{"Write to <team@example.com> and use List<String>",
                                 "Write to <team@example.com> and use List<String>"},
                      Conversion{"a < b > c", "a < b > c"},
                      Conversion{"see <https://example.com/a?b=1>", "see <https://example.com/a?b=1>"},
                      Conversion{"Map<K, V> and <br> and <T>", "Map<K, V> and <br> and <T>"},
                      Conversion{"a bare https://example.com link", "a bare https://example.com link"},
                      Conversion{"[the docs](https://example.com)", "the docs"},
                      Conversion{"Steps:\n\n- first\n- second\n  - nested\n* star",
                                 "Steps:\n\n- first\n- second\n  - nested\n\n* star"},
                      Conversion{"3. three\n4. four\n\n1) paren", "3. three\n4. four\n\n1) paren"},
                      Conversion{"- one\n\n- two\n\n  more of two", "- one\n\n- two\n\n  more of two"},
                      Conversion{"1. `List<String>` here\n2. <b>bold</b>", "1. List<String> here\n2. <b>bold</b>"},
                      Conversion{"- [ ] task\n- [x] done", "- [ ] task\n- [x] done"},
                      Conversion{"> quoted <tag>\n\n---\n\nafter", "quoted <tag>\n\nafter"},
                      Conversion{"<div>block</div>\n\ntext", "<div>block</div>\n\ntext"},
                      Conversion{"one\ntwo  \nthree", "one\ntwo\nthree"},
                      Conversion{"| a | <b>b</b> |\n|---|---|\n| 1 | 2 |",
                                 "| a | <b>b</b> |\n| --- | --- |\n| 1 | 2 |"},
                      Conversion{"&amp; \\* *emph* **strong**", "& * emph strong"}));

// An autolink keeps its brackets wherever it stands, and a link written otherwise gains none.
INSTANTIATE_TEST_SUITE_P(
    AutolinksInContainers, PlainTextTest,
    ::testing::Values(
        Conversion{"- mail <team@example.com>", "- mail <team@example.com>"},
        Conversion{"> Quoted <team@example.com>", "Quoted <team@example.com>"},
        Conversion{"- Item <https://example.com/a>", "- Item <https://example.com/a>"},
        Conversion{"1. see <https://example.com/a?b=1&amp;c=2> now", "1. see <https://example.com/a?b=1&c=2> now"},
        Conversion{"- top\n  - nested <team@example.com>\n    - deeper <https://example.com>",
                   "- top\n  - nested <team@example.com>\n    - deeper <https://example.com>"},
        Conversion{"> - quoted item <team@example.com>", "- quoted item <team@example.com>"},
        Conversion{"- > item quote <https://example.com>", "- item quote <https://example.com>"},
        Conversion{"| mail |\n|---|\n| <team@example.com> |", "| mail |\n| --- |\n| <team@example.com> |"},
        Conversion{"- bare https://example.com and www.example.com", "- bare https://example.com and www.example.com"},
        Conversion{"- [https://example.com](https://example.com) and [ref]\n\n[ref]: https://example.com",
                   "- https://example.com and ref"}));

// Where cmark's columns are off: a line that continues a quote or an item without its marks or indented
// otherwise, a paragraph after a link definition or right above a table.
INSTANTIATE_TEST_SUITE_P(
    AutolinksWhereColumnsAreOff, PlainTextTest,
    ::testing::Values(
        Conversion{"> quoted\n<https://example.com/a>", "quoted\n<https://example.com/a>"},
        Conversion{"- item\n<https://example.com/a>", "- item\n  <https://example.com/a>"},
        Conversion{"> a\n>    <team@example.com> and <https://example.com/a>",
                   "a\n<team@example.com> and <https://example.com/a>"},
        Conversion{">  quoted\n> see <team@example.com>", "quoted\nsee <team@example.com>"},
        Conversion{"- top\n  - nested\n<https://example.com/a?b=1&amp;c=2>",
                   "- top\n  - nested\n    <https://example.com/a?b=1&c=2>"},
        Conversion{"> - quoted item\nlazy <team@example.com>", "- quoted item\n  lazy <team@example.com>"},
        Conversion{"> q\n[https://example.com](https://example.com) https://example.com <https://example.com>",
                   "q\nhttps://example.com https://example.com <https://example.com>"},
        Conversion{"[ref]: https://example.com\n<https://example.com/a> [ref]", "<https://example.com/a> ref"},
        Conversion{
            "> q\n[https://example.com/a] <https://example.com/b>\n\n[https://example.com/a]: https://example.com/a",
            "q\nhttps://example.com/a <https://example.com/b>"},
        // Labels match whatever their case.
        Conversion{"[https://example.com/a] <https://example.com/b>\n\n[HTTPS://EXAMPLE.COM/A]: https://example.com/a",
                   "https://example.com/a <https://example.com/b>"},
        Conversion{"see <team@example.com>\n| a |\n|---|\n| 1 |", "see <team@example.com>\n\n| a |\n| --- |\n| 1 |"}));

TEST(MarkdownConversionTest, EmphasisNestedAsDeepAsItsAsterisksConverts)
{
    // Each run of asterisks pairs with the run on the other side, so every asterisk is mark-up and
    // only the x remains.
    const QString stars(100000, u'*');
    EXPECT_EQ(MarkdownConversion::plainText(stars + u'x' + stars), QStringLiteral("x"));
}

TEST(MarkdownConversionTest, DropsOnlyOneTrailingLineBreak)
{
    // A code block keeps its own blank last line: only the renderer's final line feed goes.
    const QString plain = MarkdownConversion::plainText(QStringLiteral("```\nx\n\n```"));
    // The fence holds the line x and an empty line, so the block's text is x followed by two line
    // feeds. Dropping the renderer's one final line feed leaves a single one.
    EXPECT_EQ(plain, QStringLiteral("x\n"));
}

TEST(MarkdownConversionTest, CommonMarkKeepsTheMarkUp)
{
    // Underscore emphasis comes back as asterisks, and the trailing line feed of the input is not
    // kept.
    EXPECT_EQ(MarkdownConversion::commonMark(QStringLiteral("__bold__ text\n")), QStringLiteral("**bold** text"));
    // Star bullets come back as "-" items indented by two spaces.
    EXPECT_EQ(MarkdownConversion::commonMark(QStringLiteral("* one\n* two")), QStringLiteral("  - one\n  - two"));
    // An empty input gives an empty result.
    EXPECT_EQ(MarkdownConversion::commonMark(QString()), QString());
}

TEST(MarkdownConversionTest, ExtensionsAreParsed)
{
    // The table extension renders its own rows; without it the lines would run into one paragraph.
    EXPECT_EQ(MarkdownConversion::plainText(QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |")),
              QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |"));
    // A bare URL comes out exactly as written, with no brackets added around it.
    EXPECT_EQ(MarkdownConversion::plainText(QStringLiteral("see https://example.com now")),
              QStringLiteral("see https://example.com now"));
}

} // namespace
