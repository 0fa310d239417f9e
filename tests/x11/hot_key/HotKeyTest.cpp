// Global hot keys as passive grabs on the private X server, pressed with xdotool.
#include "platform/KeyboardVocabulary.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11HotKeyBackend.h"
#include "support/LogCapture.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ctrl+Alt+J: Command-Option-J in the vocabulary, and held by no window manager.
constexpr uint16_t kJ = 38;
constexpr uint64_t kCommandOption = ModifierFlag::Command | ModifierFlag::Option;

void xdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

// Presses a key no hot key uses and waits until `monitor` saw it: every earlier key has been handled.
void settle(std::vector<GlobalEvent>& seen)
{
    seen.clear();
    xdotool({"key", "F12"});
    ASSERT_TRUE(QTest::qWaitFor([&seen] { return !seen.empty() && seen.back().keyCode == 111; }, 5000));
    QCoreApplication::processEvents();
}

class HotKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitor.install(EventType::maskBit(EventType::KeyDown),
                                    [this](const GlobalEvent& event) { seen.push_back(event); }));
        ASSERT_TRUE(QTest::qWaitFor([this] { return monitor.isRecording(); }, 5000));
    }

    std::unique_ptr<HotKey> registerCounted(HotKeyBackend& backend, int& presses)
    {
        std::unique_ptr<HotKey> key = backend.registerHotKey(kJ, kCommandOption).hotKey;
        if (key)
            key->setKeyDownHandler([&presses] { ++presses; });
        return key;
    }

    void pressAndSettle(const QString& chord)
    {
        xdotool({"key", chord});
        settle(seen);
    }

    X11HotKeyBackend backend;
    X11GlobalInputMonitor monitor; // sees every key, grabbed or not: the sentinel for "all handled"
    std::vector<GlobalEvent> seen;
};

TEST_F(HotKeyTest, OnePressOneCallWhateverTheLocks)
{
    int presses = 0;
    auto key = registerCounted(backend, presses);
    ASSERT_TRUE(key);

    pressAndSettle("ctrl+alt+j");
    EXPECT_EQ(presses, 1);
    pressAndSettle("Caps_Lock");
    pressAndSettle("ctrl+alt+j");
    pressAndSettle("Num_Lock");
    pressAndSettle("ctrl+alt+j");
    pressAndSettle("Caps_Lock");
    pressAndSettle("ctrl+alt+j");
    pressAndSettle("Num_Lock");
    EXPECT_EQ(presses, 4);

    pressAndSettle("ctrl+j");
    pressAndSettle("ctrl+alt+shift+j");
    EXPECT_EQ(presses, 4);
}

TEST_F(HotKeyTest, TheMonitorSeesAGrabbedPressWithTheShortcutsKeyAndModifiers)
{
    int presses = 0;
    auto key = registerCounted(backend, presses);
    for (const QString& lock : {QString(), QStringLiteral("Num_Lock")}) {
        if (!lock.isEmpty())
            pressAndSettle(lock);
        seen.clear();
        xdotool({"key", "ctrl+alt+j"});
        ASSERT_TRUE(QTest::qWaitFor([this] { return !seen.empty(); }, 5000));
        // What the selection gesture's monitor compares with the registered shortcut.
        GlobalEvent press = seen.front();
        press.time = 0;
        EXPECT_EQ(press, (GlobalEvent{EventType::KeyDown, kJ, kCommandOption})) << lock.toStdString();
        settle(seen);
    }
    pressAndSettle("Num_Lock");
    EXPECT_EQ(presses, 2);
}

TEST_F(HotKeyTest, HoldingTheKeysDoesNotRepeat)
{
    int presses = 0;
    auto key = registerCounted(backend, presses);
    xdotool({"keydown", "ctrl+alt+j"});
    // The server repeats a held key; wait until the monitor has seen it do so.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return std::count_if(seen.begin(), seen.end(), [](const GlobalEvent& e) { return e.keyCode == kJ; }) >= 3;
        },
        5000));
    xdotool({"keyup", "ctrl+alt+j"});
    settle(seen);
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeyTest, ACombinationHeldByAnotherProgramIsRefusedWithOneLine)
{
    X11HotKeyBackend otherProgram;
    int otherPresses = 0;
    auto held = registerCounted(otherProgram, otherPresses);
    ASSERT_TRUE(held);

    LogCapture log;
    int presses = 0;
    EXPECT_EQ(registerCounted(backend, presses), nullptr);
    EXPECT_EQ(log.lines(), QStringList{"Global shortcut not registered: another program holds the key combination"});
    EXPECT_TRUE(backend.registerHotKey(kJ, kCommandOption).heldElsewhere) << "for the user to be told";
    pressAndSettle("ctrl+alt+j");
    EXPECT_EQ(otherPresses, 1);

    // Once released, the combination is free again.
    held.reset();
    auto key = registerCounted(backend, presses);
    ASSERT_TRUE(key);
    pressAndSettle("ctrl+alt+j");
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(otherPresses, 1);
}

TEST_F(HotKeyTest, RegisteringTheSameCombinationAgainKeepsItAfterTheOldOneIsReleased)
{
    int oldPresses = 0, newPresses = 0;
    auto old = registerCounted(backend, oldPresses);
    auto renewed = registerCounted(backend, newPresses);
    ASSERT_TRUE(old);
    ASSERT_TRUE(renewed);
    old.reset();
    pressAndSettle("ctrl+alt+j");
    EXPECT_EQ(oldPresses, 0);
    EXPECT_EQ(newPresses, 1);

    // Releasing the last one gives the combination back to the other programs.
    renewed.reset();
    X11HotKeyBackend otherProgram;
    EXPECT_TRUE(otherProgram.registerHotKey(kJ, kCommandOption).hotKey);
}

TEST_F(HotKeyTest, AKeyCodeWithoutAKeyIsRefusedWithOneLine)
{
    LogCapture log;
    const HotKeyRegistration unknown = backend.registerHotKey(200, ModifierFlag::Option);
    EXPECT_EQ(unknown.hotKey, nullptr);
    EXPECT_FALSE(unknown.heldElsewhere) << "no other program is involved";
    EXPECT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.contains("Global shortcut not registered"));
}

} // namespace
