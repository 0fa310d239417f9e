// The global shortcut: its hot key, registered through the window manager, and the bar it shows over a
// fake capture.
#include "SelectionGestureMonitorFixture.h"
#include "platform/GlobalEvent.h"
#include "shared/SettingsKeys.h"
#include "windows/FloatingPanel.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The chord the tests switch to; it differs from the default Ctrl+Alt+Space.
constexpr uint16_t kJ = 38;
const Shortcut commandOptionJ{kJ, ModifierFlag::Command | ModifierFlag::Option, {}, {}};

class HotKeyTest : public SelectionGestureMonitorFixture, public ::testing::Test {
protected:
    void press(const Shortcut& shortcut) { backend.press(shortcut.keyCode, shortcut.modifierFlags); }

    // Waits for the captures the presses started, and for what they showed.
    void finishCaptures()
    {
        // Captures finish asynchronously. Waiting for them and then processing events lets the bar
        // they show appear before the test checks it.
        selection.capture.waitForCaptures();
        QCoreApplication::processEvents();
    }

    static QWidget* viewOfSize(int width, int height)
    {
        // The widget has no parent; it is handed to `showInPanel` in the test that uses it.
        auto* view = new QWidget;
        view->setFixedSize(width, height);
        return view;
    }

    FakeHotKeyBackend& backend = hotKeys;
};

TEST_F(HotKeyTest, RegistersTheShortcutOfTheSettings)
{
    // The settings' default is Ctrl+Alt+Space, which `registerHotkey` registers as Command|Option
    // with Space.
    EXPECT_EQ(shortcut.hotkey(), nullptr) << "none before the first registration";
    manager.registerHotkey();
    ASSERT_EQ(backend.aliveCount(), 1);
    EXPECT_EQ(backend.registrations.back()->keyCode, KeyCode::Space);
    EXPECT_EQ(backend.registrations.back()->modifierFlags, ModifierFlag::Command | ModifierFlag::Option) << "Ctrl+Alt";
    EXPECT_NE(shortcut.hotkey(), nullptr);
}

TEST_F(HotKeyTest, ChangingTheShortcutMovesTheHotKeyOnTheNextTurn)
{
    manager.registerHotkey();
    settings.set(Keys::showPopupShortcut, commandOptionJ);
    // Storing the setting does not re-register at once; the move happens only when the event loop
    // turns.
    EXPECT_EQ(backend.registrations.size(), 1u) << "not before the change has been stored and the turn ends";
    QCoreApplication::processEvents();
    ASSERT_EQ(backend.registrations.size(), 2u);
    EXPECT_EQ(backend.registrations.back()->keyCode, kJ);
    ASSERT_EQ(backend.aliveCount(), 1);
    // The old registration is released, so only the new chord is alive.
    EXPECT_FALSE(backend.registrations.front()->alive);

    selection.select(QStringLiteral("text"));
    press(commandOptionJ);
    finishCaptures();
    EXPECT_EQ(bars.contexts.size(), 1u);
}

TEST_F(HotKeyTest, TheHotKeyFollowsTheSettingsFileEditedWhileItRuns)
{
    // This write creates the settings file on disk before a second store edits it.
    settings.set(Keys::showOnSelection, false); // the file the program has written before
    manager.registerHotkey();
    // A separate `SettingsStore` on the same file acts like an outside editor. The running store
    // notices the change later, so the test polls for it.
    SettingsStore(settings.filePath()).set(Keys::showPopupShortcut, commandOptionJ); // as an editor would
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.registrations.size() == 2; }, 5000));
    EXPECT_EQ(backend.registrations.back()->keyCode, kJ);
    EXPECT_EQ(backend.registrations.back()->modifierFlags, commandOptionJ.modifierFlags);
    EXPECT_EQ(backend.aliveCount(), 1) << "the old chord is released";
    EXPECT_FALSE(backend.registrations.front()->alive);
}

TEST_F(HotKeyTest, ARefusedShortcutLeavesThePreviousOneWorking)
{
    manager.registerHotkey();
    const HotKey* previous = shortcut.hotkey();
    // The backend refuses this chord, as if another program held it.
    backend.takenByOthers.insert({kJ, commandOptionJ.modifierFlags});
    QList<Shortcut> refused;
    QObject::connect(&shortcut, &GlobalShortcut::hotkeyRefused, &shortcut,
                     [&refused](const Shortcut& chord) { refused.append(chord); });
    settings.set(Keys::showPopupShortcut, commandOptionJ);
    QCoreApplication::processEvents();
    // After the refusal, the previous hot key object stays, and its chord still triggers the bar.
    EXPECT_EQ(shortcut.hotkey(), previous);
    EXPECT_EQ(refused, QList<Shortcut>{commandOptionJ}) << "told, for the user to hear of it";

    selection.select(QStringLiteral("text"));
    press(Shortcut::ctrlAltSpace());
    finishCaptures();
    EXPECT_EQ(bars.contexts.size(), 1u);
    EXPECT_TRUE(
        shortcut.isHotkeyEvent({EventType::KeyDown, KeyCode::Space, ModifierFlag::Command | ModifierFlag::Option}))
        << "the keys of the shortcut that still works";
    EXPECT_FALSE(shortcut.isHotkeyEvent({EventType::KeyDown, kJ, commandOptionJ.modifierFlags}));

    // A key code the keyboard lacks is no other program's doing.
    settings.set(Keys::showPopupShortcut, Shortcut{KeyCode::None, ModifierFlag::Command, {}, {}});
    backend.takenByOthers.clear();
    // `takenByOthers` is cleared before the turn that applies the change, so no refusal by another
    // program can explain it; the count staying at one shows `KeyCode::None` is not reported.
    QCoreApplication::processEvents();
    EXPECT_EQ(refused.size(), 1);
}

TEST_F(HotKeyTest, RegisteringTheSameShortcutAgainKeepsOneWorkingHotKey)
{
    manager.registerHotkey();
    manager.registerHotkey();
    // Registering the same chord twice still leaves one live registration, and one press shows one
    // bar.
    EXPECT_EQ(backend.aliveCount(), 1);
    selection.select(QStringLiteral("text"));
    press(Shortcut::ctrlAltSpace());
    finishCaptures();
    EXPECT_EQ(bars.contexts.size(), 1u);
}

TEST_F(HotKeyTest, ShowsTheBarForOneCharacterWhateverThePauseAndShowOnSelection)
{
    pause.setPause(true);
    popBarWindowHidden.setShowOnSelection(false);
    manager.registerHotkey();
    selection.select(QStringLiteral("x"));
    press(Shortcut::ctrlAltSpace());
    finishCaptures();
    // Pause is turned off again before the checks, so only the press ran while paused.
    pause.setPause(false);
    ASSERT_EQ(bars.contexts.size(), 1u);

    EXPECT_EQ(bars.contexts.back().Text, QStringLiteral("x"));
    ASSERT_NE(manager.windowCtr(), nullptr);
    EXPECT_EQ(manager.windowCtr()->type(), WindowType::Transparent);
    auto* panel = qobject_cast<FloatingPanel*>(manager.windowCtr()->window());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->key());
    EXPECT_EQ(qobject_cast<QLabel*>(panel->contentView())->text(), QStringLiteral("x"));
    EXPECT_FALSE(popBarWindowHidden.isHidden());
}

TEST_F(HotKeyTest, WhiteSpaceAloneShowsNothingAndOneCharacterAmongItIsEnough)
{
    manager.registerHotkey();
    struct Case {
        QString text;
        bool shown;
    };
    // Zero-width characters such as U+200B, U+FEFF and U+200D count as white space. One visible
    // character among them is enough, and the bar gets the raw selection.
    const Case cases[] = {
        {QStringLiteral("\n\n\n\n\n"), false},         {QStringLiteral(" \t\u00a0\u2003\u3000\r\n"), false},
        {QStringLiteral("\u200b\ufeff\u200d"), false}, {QStringLiteral("\n\n x \n"), true},
        {QStringLiteral("\u200b\u00e9"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        bars.contexts.clear();
        selection.select(c.text);
        press(Shortcut::ctrlAltSpace());
        finishCaptures();
        ASSERT_EQ(bars.contexts.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(bars.contexts.back().Text, c.text) << "the bar takes the selection as it is";
        }
        // The panel is closed between cases so each case starts with no window.
        manager.closePanel();
    }
}

TEST_F(HotKeyTest, NoTextShowsNothingButTheBarIsNoLongerHidden)
{
    manager.registerHotkey();
    selection.select(QString());
    press(Shortcut::ctrlAltSpace());
    // The hidden flag is cleared on the key press itself, before the capture ends and even when
    // nothing is shown.
    EXPECT_FALSE(popBarWindowHidden.isHidden());
    finishCaptures();
    EXPECT_TRUE(bars.contexts.empty());
    EXPECT_EQ(manager.windowCtr(), nullptr);

    // An excluded application gives no context at all.
    selection.select(QStringLiteral("text"));
    // Listing the frontmost application's id excludes it, so its capture produces no context.
    settings.setValue(PlainSettings::ExcludedApps, QJsonArray{selection.identity.frontmost.applicationId});
    popBarWindowHidden.setIsHidden(true);
    press(Shortcut::ctrlAltSpace());
    EXPECT_FALSE(popBarWindowHidden.isHidden());
    finishCaptures();
    EXPECT_TRUE(bars.contexts.empty());
}

TEST_F(HotKeyTest, CapturesWithTheGesturesHintAndLeavesTheGestureAlone)
{
    manager.registerHotkey();
    selection.select(QStringLiteral("text"));
    gesture.record(EventType::LeftMouseDragged);
    // With the selected-text hint set, the reader logs an "A" call, the direct read. The recorded
    // gesture events and hints must be left unchanged by the hot key.
    gesture.hints = std::make_shared<GestureHints>(GestureHints{true, false});

    press(Shortcut::ctrlAltSpace());
    finishCaptures();
    ASSERT_EQ(bars.contexts.size(), 1u);
    EXPECT_EQ(selection.reader.calls, QStringList{"A org.example.Editor shortcut"})
        << "read directly, as the hint says";
    EXPECT_EQ(gesture.recentEventTypes, std::vector<uint64_t>{EventType::LeftMouseDragged});
    EXPECT_EQ(gesture.hints->selectedTextHint, true);
    EXPECT_EQ(gesture.hints->textRoleHint, false);

    // With the gesture cleared there is no hint, so the second capture takes the "B" path, the
    // copy.
    gesture.clear();
    press(Shortcut::ctrlAltSpace());
    finishCaptures();
    ASSERT_EQ(bars.contexts.size(), 2u);
    EXPECT_EQ(selection.reader.calls.back(), QStringLiteral("B org.example.Editor shortcut")) << "no hint: copied";
}

TEST_F(HotKeyTest, ReplacesTheAnswerPopUp)
{
    // A closable answer window is open; the hot key must replace it with the transparent bar.
    manager.showInPanel(viewOfSize(400, 300), WindowType::Closable, true);
    manager.registerHotkey();
    selection.select(QStringLiteral("text"));
    press(Shortcut::ctrlAltSpace());
    finishCaptures();
    ASSERT_NE(manager.windowCtr(), nullptr);
    EXPECT_EQ(manager.windowCtr()->type(), WindowType::Transparent);
}

} // namespace
