#include "widgets/BarGeometry.h"
#include "popbar/PopBarFace.h"

#include "fakes/FakeScreenInfo.h"

#include <gtest/gtest.h>

TEST(BarGeometry, WindowHeightFollowsListDirectionAndState)
{
    struct Case {
        int overflow;
        bool below;
        bool open;
        qreal height;
    };
    // clang-format off
    const Case cases[] = {
        {0, true, false, 44},   {0, true, true, 44},   {0, false, false, 44},   {0, false, true, 44},
        {3, true, false, 44},   {3, true, true, 164},  {3, false, false, 164},  {3, false, true, 164},
        {5, true, false, 44},   {5, true, true, 224},  {5, false, false, 224},  {5, false, true, 224},
        {20, true, true, 224},  {1, false, false, 84},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(popBarWindowHeight(c.overflow, c.below, c.open), c.height)
            << c.overflow << " below " << c.below << " open " << c.open;
}

TEST(BarGeometry, ListOpensBelowOnlyWhenItsAreaFitsTheVisibleFrame)
{
    const QRectF frame(0, 0, 1440, 875); // y upward: bottom edge 0, top edge 875
    struct Case {
        QPointF pointer;
        int overflow;
        bool below;
    };
    // clang-format off
    const Case cases[] = {
        {{500, 500}, 3, true},
        {{500, 120}, 3, true},    // the area's lower edge lies exactly on the frame's
        {{500, 119}, 3, false},   // one point lower: it would leave the frame
        {{500, 100}, 5, false},   // 180 needed, 100 available
        {{1220, 500}, 3, true},   // 220 wide, right edge exactly on the frame's
        {{1221, 500}, 3, false},
        {{-1, 500}, 3, false},    // pointer left of this screen
        {{500, 876}, 3, false},   // pointer above it
        {{500, 0}, 0, true},      // no list: an empty area at the bottom edge still fits
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(canShowDropdownBelow(c.pointer, frame, c.overflow), c.below) << c.pointer.x() << "," << c.pointer.y();
    EXPECT_FALSE(canShowDropdownBelow({500, 500}, std::nullopt, 3));
}

TEST(PopBarFace, CompactOnlyForOneWordWithShowOnSelection)
{
    struct Case {
        QString text;
        bool showOnSelection;
        bool compact;
    };
    // clang-format off
    const Case cases[] = {
        {"word", true, true},
        {"  word\n", true, true},
        {"\tword \r\n", true, true},
        {"two words", true, false},
        {"two\twords", true, false},
        {"line\nbreak", true, false},
        {"word", false, false},
        {"", true, false},
        {"   \n", true, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        PopBarFaceInputs inputs;
        inputs.text = c.text;
        inputs.showOnSelection = c.showOnSelection;
        inputs.isCompactMode = c.showOnSelection && isSingleWord(c.text);
        EXPECT_EQ(choosePopBarFace(inputs), c.compact ? PopBarFace::Compact : PopBarFace::Full) << c.text.toStdString();
    }
}

TEST(PopBarFace, LoadingThenSmartEditThenCompactThenFull)
{
    PopBarFaceInputs inputs{true, true, true, true, QStringLiteral("word")};
    EXPECT_EQ(choosePopBarFace(inputs), PopBarFace::Loading);
    inputs.isLoading = false;
    EXPECT_EQ(choosePopBarFace(inputs), PopBarFace::SmartEdit);
    inputs.isCustomEditVisible = false;
    EXPECT_EQ(choosePopBarFace(inputs), PopBarFace::Compact);
    inputs.isCompactMode = false; // the compact button was clicked
    EXPECT_EQ(choosePopBarFace(inputs), PopBarFace::Full);
    inputs.isCompactMode = true;
    inputs.showOnSelection = false; // turned off while the bar is shown
    EXPECT_EQ(choosePopBarFace(inputs), PopBarFace::Full);
}

TEST(BarGeometry, ListDirectionIsJudgedOnTheScreenUnderThePointer)
{
    // A main screen and, to its right, a taller second one whose visible frame reaches lower.
    FakeScreenInfo screens({0, 0, 1440, 900}, {0, 100, 1440, 775});
    screens.frames.append({QRectF(1440, -300, 1200, 1200), QRectF(1440, -300, 1200, 1175)});
    screens.mouse = {2000, 50}; // low on the second screen: only 50 points above the main one's bottom
    EXPECT_TRUE(canShowDropdownBelow(screens, 5));
    screens.mouse = {500, 200}; // on the main screen, 100 points above its visible bottom
    EXPECT_FALSE(canShowDropdownBelow(screens, 3));
    EXPECT_TRUE(canShowDropdownBelow(screens, 2));
    screens.mouse = {-50, 200}; // on no screen
    EXPECT_FALSE(canShowDropdownBelow(screens, 1));
}
