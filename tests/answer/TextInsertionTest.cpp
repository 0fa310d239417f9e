/*
 * Checks when text is typed and when it is pasted, by counting user-perceived characters rather
 * than UTF-16 units. A line break of any kind chooses pasting. `firstCharacters` must cut only on
 * character boundaries.
 */
#include "answer/TextInsertion.h"
#include "shared/CharacterCount.h"

#include <gtest/gtest.h>

namespace {

TEST(TextInsertionTest, PastesFromThreeHundredCharacters)
{
    // The boundary is exact: 299 characters are typed and 300 are pasted. Empty text is typed.
    EXPECT_EQ(insertionMethodFor(QString(299, QLatin1Char('a'))), InsertionMethod::type);
    EXPECT_EQ(insertionMethodFor(QString(300, QLatin1Char('a'))), InsertionMethod::paste);
    EXPECT_EQ(insertionMethodFor(QString()), InsertionMethod::type);
}

TEST(TextInsertionTest, ALineBreakOfAnyKindIsPastedWhateverTheLength)
{
    for (const QString& text :
         {QStringLiteral("a\nb"), QStringLiteral("a\r\nb"), QStringLiteral("a\rb"), QStringLiteral("\n")})
        EXPECT_EQ(insertionMethodFor(text), InsertionMethod::paste) << text.toStdString();
    EXPECT_EQ(insertionMethodFor(QStringLiteral("one line\t with a tab")), InsertionMethod::type);
}

TEST(TextInsertionTest, CountsWhatTheUserSeesNotCodeUnits)
{
    // A thumbs-up with a skin tone: two surrogate pairs, four UTF-16 units, one character.
    const QString thumb = QStringLiteral("👍🏽");
    ASSERT_EQ(thumb.size(), 4);
    QString twoHundred;
    for (int i = 0; i < 200; ++i)
        twoHundred += thumb;
    ASSERT_EQ(twoHundred.size(), 800);
    // 800 code units here count as 200 characters, which is below 300, so the text is typed.
    EXPECT_EQ(characterCount(twoHundred), 200);
    EXPECT_EQ(insertionMethodFor(twoHundred), InsertionMethod::type);

    // "e" with a combining acute accent is one character too.
    QString accents;
    for (int i = 0; i < 300; ++i)
        accents += QStringLiteral("e\u0301");
    EXPECT_EQ(insertionMethodFor(accents), InsertionMethod::paste);
    // 598 code units hold 299 accented "e" characters, one short of the threshold.
    EXPECT_EQ(insertionMethodFor(accents.left(598)), InsertionMethod::type);
}

TEST(TextInsertionTest, FirstCharactersNeverSplitACharacter)
{
    const QString text = QStringLiteral("ab👍🏽🇫🇷cd");
    EXPECT_EQ(firstCharacters(3, text), QStringLiteral("ab👍🏽"));
    EXPECT_EQ(firstCharacters(4, text), QStringLiteral("ab👍🏽🇫🇷"));
    EXPECT_EQ(firstCharacters(50, text), text);
    // A request for more characters than the text holds returns the whole text, and a count of
    // zero returns an empty string.
    EXPECT_EQ(firstCharacters(0, text), QString());
    // "\r\n" counts as a single character, so "a\r\nb" has three.
    EXPECT_EQ(characterCount(QStringLiteral("a\r\nb")), 3);
}

} // namespace
