/*
 * Checks the prompt that buildSystemPrompt assembles from a clock and a LocationManager. The
 * prompt is a line with the current time, then a "Location:" line that names the last place found
 * or stays empty, then the fixed assistantText. The fixture pins the clock and the default locale
 * so the formatted time never varies, and it feeds places in through a fake provider. A separate
 * test pins the exact byte size and paragraph layout of assistantText.
 */
#include "ai/AssistantInstructions.h"
#include "ai/LocationManager.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeLocationProvider.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class AssistantInstructionsTest : public ::testing::Test {
protected:
    // The default locale is fixed to US English so the expected strings do not depend on the
    // locale of the machine running the tests.
    AssistantInstructionsTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
    FakeLocationProvider provider;
    // location is declared after provider so the provider it takes already exists when it is
    // constructed, because members are initialised in declaration order.
    LocationManager location{provider};
};

TEST_F(AssistantInstructionsTest, UnknownPlaceGivesTimeThenAnEmptyLocationLine)
{
    const QStringList lines = buildSystemPrompt(clock, location).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("Current time is 2024-03-05 14:07:09."));
    EXPECT_EQ(lines.value(1), QStringLiteral("Location: ."));
    EXPECT_TRUE(lines.value(2).startsWith(QStringLiteral("You are an intelligent assistant named QuillmothAI")));
    // assistantText itself begins with the "." that closes "Location: " and the newline before the
    // instructions, which is why an unknown place gives the line "Location: .".
    EXPECT_EQ(buildSystemPrompt(clock, location),
              QStringLiteral("Current time is 2024-03-05 14:07:09.\nLocation: ") + assistantText());
}

TEST_F(AssistantInstructionsTest, KnownPlaceIsNamedOnTheLocationLine)
{
    // Constructing the LocationManager starts the provider exactly once; places are reported
    // afterwards through findPlace.
    ASSERT_EQ(provider.startCount, 1);
    provider.findPlace(QStringLiteral("Rynek 1, Krakow, Lesser Poland, Poland"));
    // Only the most recent place counts: the second findPlace replaces the first on the location
    // line.
    provider.findPlace(QStringLiteral("Main Square, Krakow, Lesser Poland, Poland"));
    EXPECT_EQ(buildSystemPrompt(clock, location).split(QLatin1Char('\n')).value(1),
              QStringLiteral("Location: I'm at Main Square, Krakow, Lesser Poland, Poland."));
}

TEST_F(AssistantInstructionsTest, DateIsTwentyFourHourTimeWithSeconds)
{
    // 23:59:58 on the last day of a year shows that the hour is written on a 24-hour clock and
    // that seconds are kept.
    const FakeClock newYearsEve(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
    EXPECT_TRUE(
        buildSystemPrompt(newYearsEve, location).startsWith(QStringLiteral("Current time is 1999-12-31 23:59:58.\n")));
}

TEST(LinuxLocation, NoPlaceIsEverKnownSoTheLocationLineStaysEmpty)
{
    // The system provider here is expected never to report a place, so the line matches the
    // unknown-place case exactly.
    const LocationManager linux(LocationProvider::system());
    const FakeClock clock;
    EXPECT_FALSE(linux.place().has_value());
    EXPECT_EQ(buildSystemPrompt(clock, linux).split(QLatin1Char('\n')).value(1), QStringLiteral("Location: ."));
}

TEST(AssistantText, IsTheFixedThreeParagraphsOf879Bytes)
{
    const QByteArray text = assistantText().toUtf8();
    EXPECT_EQ(text.size(), 879);
    ASSERT_TRUE(text.startsWith(".\n"));
    // Sizes are counted in UTF-8 bytes. After the leading ".\n", splitting on newlines gives five
    // pieces because the three paragraphs are separated by blank lines, so pieces 1 and 3 are
    // empty.
    const QList<QByteArray> paragraphs = text.sliced(2).split('\n');
    ASSERT_EQ(paragraphs.size(), 5);
    EXPECT_EQ(paragraphs[0],
              "You are an intelligent assistant named QuillmothAI, designed to operate on Linux. Your primary role is "
              "to assist users with text editing and translation tasks. You can seamlessly translate text into any "
              "language, summarize content, and correct grammar errors, don't forget to answer like an editor just "
              "give the response without more information or introduction like \"the answer is\" or \"the "
              "translation is\"");
    EXPECT_TRUE(paragraphs[1].isEmpty());
    EXPECT_EQ(paragraphs[2],
              "When handling follow-up questions, you should consider the full conversation context including the "
              "original text and previous responses to provide coherent and contextually relevant answers.");
    EXPECT_TRUE(paragraphs[3].isEmpty());
    EXPECT_EQ(paragraphs[4],
              "Aim to respond in the original language of the text whenever possible, unless the user specifically "
              "requests a different language or translation. Always ensure that your responses are clear, concise, "
              "and relevant to the user's requests, adapting to their needs and preferences.");
}

} // namespace
