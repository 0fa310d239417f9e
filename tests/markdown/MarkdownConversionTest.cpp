#include "markdown/MarkdownConversion.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Conversion {
    const char* markdown;
    const char* plain;
};

class PlainTextTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(PlainTextTest, RendersWhatTheReaderSees)
{
    EXPECT_EQ(MarkdownConversion::plainText(QString::fromUtf8(GetParam().markdown)),
              QString::fromUtf8(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(CmarkFixtures, PlainTextTest,
                         ::testing::Values(Conversion{"**bold**", "bold"}, Conversion{"- one", "  - one"},
                                           Conversion{"", ""},
                                           Conversion{"# Title\n\nSome *text*.", "Title\n\nSome text."},
                                           Conversion{"~~gone~~ kept", "~gone~ kept"},
                                           Conversion{"Line one\n\n\n", "Line one"},
                                           Conversion{"`code` and [link](https://example.com)", "code and link"},
                                           Conversion{"Café 👍🏽 \"quoted\"", "Café 👍🏽 \"quoted\""}));

TEST(MarkdownConversionTest, DropsOnlyOneTrailingLineBreak)
{
    // A code block keeps its own blank last line: only the renderer's final line feed goes.
    const QString plain = MarkdownConversion::plainText(QStringLiteral("```\nx\n\n```"));
    EXPECT_EQ(plain, QStringLiteral("x\n"));
}

TEST(MarkdownConversionTest, CommonMarkKeepsTheMarkUp)
{
    EXPECT_EQ(MarkdownConversion::commonMark(QStringLiteral("__bold__ text\n")), QStringLiteral("**bold** text"));
    EXPECT_EQ(MarkdownConversion::commonMark(QStringLiteral("* one\n* two")), QStringLiteral("  - one\n  - two"));
    EXPECT_EQ(MarkdownConversion::commonMark(QString()), QString());
}

TEST(MarkdownConversionTest, ExtensionsAreParsed)
{
    // The table extension renders its own rows; without it the lines would run into one paragraph.
    EXPECT_EQ(MarkdownConversion::plainText(QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |")),
              QStringLiteral("| a | b |\n| --- | --- |\n| 1 | 2 |"));
    EXPECT_EQ(MarkdownConversion::plainText(QStringLiteral("see https://example.com now")),
              QStringLiteral("see https://example.com now"));
}

} // namespace
