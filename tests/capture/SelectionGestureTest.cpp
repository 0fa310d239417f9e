// The selection-gesture test over recorded event histories.
#include "capture/SelectionGesture.h"

#include <gtest/gtest.h>

namespace {

// Short aliases for the event types and modifier flags keep each table row on one line.
constexpr uint64_t Up = EventType::LeftMouseUp;
constexpr uint64_t Drag = EventType::LeftMouseDragged;
constexpr uint64_t Key = EventType::KeyDown;
constexpr uint64_t Scroll = EventType::ScrollWheel;
constexpr uint64_t Cmd = ModifierFlag::Command;
constexpr uint64_t Shift = ModifierFlag::Shift;
constexpr uint64_t Ctrl = ModifierFlag::Control;
constexpr uint64_t Opt = ModifierFlag::Option;

// One table row: the event types recorded before the event under test, that event, and the verdict
// isSelectionGesture should give for it.
struct GestureCase {
    const char* name;
    std::vector<uint64_t> recordedBefore; // event types recorded before the event under test
    GlobalEvent event;
    bool expected;
};

// A left-button release with no key code and no modifier flags, the event under test in the drag
// rows.
const GlobalEvent release{Up, KeyCode::None, 0};

// Builds a key-down event with the given key code and modifier flags.
GlobalEvent key(uint16_t code, uint64_t flags)
{
    return {Key, code, flags};
}

class SelectionGestureTable : public ::testing::TestWithParam<GestureCase> {};

TEST_P(SelectionGestureTable, DecidesAsTheRulesSay)
{
    const GestureCase& c = GetParam();
    SelectionGestureState state;
    // The event under test is recorded before it is judged, so for ThreeDragsThenRelease the
    // history holds Drag, Drag, Drag, Up.
    for (uint64_t type : c.recordedBefore)
        state.record(type);
    state.record(c.event.type);
    EXPECT_EQ(isSelectionGesture(c.event, state), c.expected);
}

// The drag rows expect true only when the three records just before the release are drags, so
// fewer than three drags, or a scroll or key among the last three, gives false. The key rows
// expect Command-A to be true with or without Option but not with Shift or Control. Command-Shift
// with an arrow is true even with Option, while either modifier alone or another key is false.
// Each row's name becomes its test name, so names must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectionGestureTable,
    ::testing::Values(GestureCase{"ThreeDragsThenRelease", {Drag, Drag, Drag}, release, true},
                      GestureCase{"TwoDragsThenRelease", {Drag, Drag}, release, false},
                      GestureCase{"AClick", {}, release, false},
                      GestureCase{"ScrollAmongTheDrags", {Drag, Scroll, Drag, Drag}, release, false},
                      GestureCase{"FourDragsThenRelease", {Drag, Drag, Drag, Drag}, release, true},
                      GestureCase{"OlderEventsFallOutOfTheWindow", {Up, Key, Up, Drag, Drag, Drag}, release, true},
                      GestureCase{"KeyAmongTheDrags", {Drag, Drag, Key, Drag}, release, false},
                      GestureCase{"CommandA", {}, key(KeyCode::A, Cmd), true},
                      GestureCase{"CommandShiftA", {}, key(KeyCode::A, Cmd | Shift), false},
                      GestureCase{"CommandControlA", {}, key(KeyCode::A, Cmd | Ctrl), false},
                      GestureCase{"CommandOptionA", {}, key(KeyCode::A, Cmd | Opt), true},
                      GestureCase{"PlainA", {}, key(KeyCode::A, 0), false},
                      GestureCase{"CommandShiftLeft", {}, key(KeyCode::LeftArrow, Cmd | Shift), true},
                      GestureCase{"CommandShiftRight", {}, key(KeyCode::RightArrow, Cmd | Shift), true},
                      GestureCase{"CommandShiftDown", {}, key(KeyCode::DownArrow, Cmd | Shift), true},
                      GestureCase{"CommandShiftOptionUp", {}, key(KeyCode::UpArrow, Cmd | Shift | Opt), true},
                      GestureCase{"ShiftArrow", {}, key(KeyCode::LeftArrow, Shift), false},
                      GestureCase{"CommandArrow", {}, key(KeyCode::LeftArrow, Cmd), false},
                      GestureCase{"CommandShiftOtherKey", {}, key(KeyCode::C, Cmd | Shift), false},
                      GestureCase{"ADragItself", {Drag, Drag}, GlobalEvent{Drag, KeyCode::None, 0}, false}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

// Across the table, isDragOverText is false only when the first hint is true and the second false,
// and dragStartIsUnknown is true only when the first is true and the second is missing. Going by
// the case names, the first hint is whether the focus offers selected text and the second whether
// the pointer is over text.
TEST(SelectionGesture, ADragOverTextIsJudgedByItsHints)
{
    struct Case {
        const char* name;
        GestureHints hints;
        bool overText;
        bool startUnknown;
    };
    for (const Case& c :
         {Case{"over text while the focus offers selected text", {true, true}, true, false},
          Case{"elsewhere while the focus offers selected text", {true, false}, false, false},
          Case{"elsewhere while the focus offers no selected text", {false, false}, true, false},
          Case{"only the role probed", {std::nullopt, false}, true, false},
          Case{"the place under the pointer not told in time", {true, std::nullopt}, true, true},
          Case{"not told in time, the focus offering no selected text", {false, std::nullopt}, true, false},
          Case{"not probed", {}, true, false}}) {
        EXPECT_EQ(isDragOverText(c.hints), c.overText) << c.name;
        EXPECT_EQ(dragStartIsUnknown(c.hints), c.startUnknown) << c.name;
    }
}

TEST(SelectionGestureState, AMouseUpEndsADragWhateverTheHistoryHolds)
{
    SelectionGestureState state;
    // With no drag open, a Drag begins one and a Key never does.
    EXPECT_TRUE(state.beginsDrag(Drag));
    EXPECT_FALSE(state.beginsDrag(Key));
    state.record(Drag);
    EXPECT_FALSE(state.beginsDrag(Drag)) << "the same drag goes on";
    state.record(Key);
    EXPECT_FALSE(state.beginsDrag(Drag));
    // The release ends the drag even though a Key came in between, and the history still holds a
    // drag.
    state.record(Up);
    EXPECT_TRUE(state.holdsDrag());
    EXPECT_TRUE(state.beginsDrag(Drag)) << "the next drag is a new one";
    state.record(Drag);
    EXPECT_FALSE(state.beginsDrag(Drag));
    // clear also ends the open drag, so a Drag begins a new one again.
    state.clear();
    EXPECT_TRUE(state.beginsDrag(Drag));
}

TEST(SelectionGestureState, KeepsTheLastSixTypesAndClearsWithTheHints)
{
    SelectionGestureState state;
    // Eight types go in and the window keeps six, so the first Up and Drag fall out.
    for (uint64_t type : {Up, Drag, Drag, Key, Scroll, Drag, Up, Key})
        state.record(type);
    EXPECT_EQ(state.recentEventTypes, (std::vector<uint64_t>{Drag, Key, Scroll, Drag, Up, Key}));
    EXPECT_TRUE(state.holdsDrag());

    // Hints and startedAt are set only to show that clear resets them along with the history.
    state.hints = std::make_shared<GestureHints>(GestureHints{true, false});
    state.startedAt = 1000;
    state.clear();
    EXPECT_TRUE(state.recentEventTypes.empty());
    EXPECT_FALSE(state.holdsDrag());
    EXPECT_EQ(state.hints, nullptr);
    EXPECT_EQ(state.startedAt, std::nullopt);
}

} // namespace
