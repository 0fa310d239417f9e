/*
 * Drives a ShortcutRecorder through its ShortcutRecorderView with synthetic key events and checks
 * three things: which chords reach the binding, what text the control shows, and where focus goes.
 * Each test builds a Recorder, whose view reads and writes a Shortcut held in the Recorder and
 * counts the writes. That lets a test tell a stored chord (one write, focus released) from a
 * refused one (no write, old text, focus kept). Keys come either from QTest, which also presses
 * and releases the modifiers, or from send(), which delivers one raw event so that held-modifier
 * states can be checked between steps.
 */
#include "settings/ShortcutRecorder.h"
#include "platform/KeyboardVocabulary.h"
#include "settings/ShortcutKeys.h"
#include "settings/ShortcutRecorderView.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Short names for the stored flags. The cases below show how Qt's modifiers are stored: Control as
// Command, Alt as Option, Meta (Super) as Control.
constexpr uint64_t Cmd = ModifierFlag::Command;
constexpr uint64_t Opt = ModifierFlag::Option;
constexpr uint64_t Ctl = ModifierFlag::Control;
constexpr uint64_t Shf = ModifierFlag::Shift;

// Builds an expected Shortcut from a key code and flags, leaving every other member
// default-constructed.
Shortcut shortcut(uint16_t keyCode, uint64_t flags)
{
    Shortcut made;
    made.keyCode = keyCode;
    made.modifierFlags = flags;
    return made;
}

// A recorder view on its own, bound to a shortcut held here that counts its writes.
struct Recorder {
    // The getter and setter capture this, and the setter is the only place writes grows, so writes
    // counts exactly the chords the view stored. The view is shown and events are processed before
    // setFocus, so that recording starts with the control focused.
    Recorder()
        : view({[this] { return bound; },
                [this](const Shortcut& value) {
                    bound = value;
                    ++writes;
                }})
    {
        view.show();
        QCoreApplication::processEvents();
        view.recorder()->setFocus();
    }

    ShortcutRecorder* control() const { return view.recorder(); }

    // Every case starts from Ctrl+Alt+Space, which is why each refused chord still reads
    // "Ctrl+Alt+Space" afterwards.
    Shortcut bound = Shortcut::ctrlAltSpace();
    int writes = 0;
    // Declared after bound and writes, so both are initialised before the view is built and may
    // call its getter.
    ShortcutRecorderView view;
};

TEST(ShortcutRecorder, TheFirstChordIsStoredInTheFormTheHotKeyLayerReads)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<Shortcut> recorded; // none: not taken, the binding is left alone
        QString text;
    };
    // A shifted digit arrives as Key_Exclam with Shift, yet it is stored as key code 18 and shown
    // as "1". Plain letters and Shift alone are refused, as is a key with no code. A function key
    // needs no modifier, and Ctrl+Tab is a chord even though Tab alone is not.
    const Case cases[] = {
        {"Ctrl+Shift+K", Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, shortcut(40, Cmd | Shf), "Ctrl+Shift+K"},
        {"Ctrl+Alt+Space", Qt::Key_Space, Qt::ControlModifier | Qt::AltModifier, shortcut(49, Cmd | Opt),
         "Ctrl+Alt+Space"},
        {"Super names Control", Qt::Key_A, Qt::MetaModifier, shortcut(0, Ctl), "Super+A"},
        {"a shifted digit is its key", Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, shortcut(18, Cmd | Shf),
         "Ctrl+Shift+1"},
        {"a function key alone", Qt::Key_F5, Qt::NoModifier, shortcut(96, 0), "F5"},
        {"a plain letter would take over typing", Qt::Key_A, Qt::NoModifier, std::nullopt, "Ctrl+Alt+Space"},
        {"Shift alone too", Qt::Key_A, Qt::ShiftModifier, std::nullopt, "Ctrl+Alt+Space"},
        {"a key without a code", Qt::Key_Eacute, Qt::ControlModifier, std::nullopt, "Ctrl+Alt+Space"},
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, shortcut(48, Cmd), "Ctrl+Tab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        EXPECT_EQ(recorder.control()->text(), QStringLiteral("Ctrl+Alt+Space"));
        QTest::keyClick(recorder.control(), static_cast<Qt::Key>(c.key), c.modifiers);
        // Exactly one write per accepted chord, so a chord stored twice for one click would fail
        // here.
        EXPECT_EQ(recorder.writes, c.recorded ? 1 : 0);
        if (c.recorded) {
            EXPECT_EQ(recorder.bound, *c.recorded);
        }
        EXPECT_EQ(recorder.control()->text(), c.text);
        EXPECT_EQ(recorder.control()->hasFocus(), !c.recorded) << "a recorded chord ends the recording";
    }
}

// One key event as the window system sends it (QTest adds presses and releases of the modifiers).
void send(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    // Built on the stack and delivered synchronously, so the control's text can be checked right
    // after each single press or release.
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(widget, &event);
}

TEST(ShortcutRecorder, ModifiersShowWhileHeldAndRecordNothing)
{
    Recorder recorder;
    send(recorder.control(), QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(recorder.control()->text(), QStringLiteral("Ctrl+"));
    // A modifier's press carries only the modifiers held before it, and its release still carries
    // itself. So the "Super" shown here must come from the key itself, not from the flags.
    send(recorder.control(), QEvent::KeyPress, Qt::Key_Super_L, Qt::ControlModifier);
    EXPECT_EQ(recorder.control()->text(), QStringLiteral("Ctrl+Super+"));
    send(recorder.control(), QEvent::KeyRelease, Qt::Key_Super_L, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(recorder.control()->text(), QStringLiteral("Ctrl+"));
    send(recorder.control(), QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(recorder.control()->text(), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_EQ(recorder.writes, 0);

    // Let go half-way by leaving the control.
    send(recorder.control(), QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    // Losing focus with Alt still held ends the half chord: the text goes back to the binding and
    // nothing is written.
    recorder.control()->clearFocus();
    EXPECT_EQ(recorder.control()->text(), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_EQ(recorder.writes, 0);
}

TEST(ShortcutRecorder, TabAloneMovesTheFocusOn)
{
    QWidget window;
    auto* before = new QLineEdit(&window);
    // The setter fails the test if it is ever called, so a Tab taken as a chord is caught.
    auto* view = new ShortcutRecorderView({[] { return Shortcut::ctrlAltSpace(); }, [](const Shortcut&) { FAIL(); }},
                                          &window);
    auto* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    // Created in the order before, view, after, the three widgets form the default tab chain; the
    // layout only places them.
    for (QWidget* widget : {static_cast<QWidget*>(before), static_cast<QWidget*>(view), static_cast<QWidget*>(after)})
        layout->addWidget(widget);
    window.show();
    // Activating the window lets setFocus give real focus, which hasFocus then reports.
    QApplication::setActiveWindow(&window);
    view->recorder()->setFocus();
    ASSERT_TRUE(view->recorder()->hasFocus());
    send(view->recorder(), QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(after->hasFocus());
    view->recorder()->setFocus();
    // Shift+Tab arrives as Key_Backtab and moves back to the line edit created first.
    send(view->recorder(), QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
}

TEST(ShortcutRecorder, ClearingOrEscapeLeavesTheBoundShortcut)
{
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Escape}) {
        Recorder recorder;
        recorder.bound = shortcut(40, Cmd | Shf);
        // Makes the control show the changed binding before the key is sent.
        recorder.view.updateView();
        QTest::keyClick(recorder.control(), key);
        EXPECT_EQ(recorder.writes, 0);
        QCoreApplication::processEvents();
        EXPECT_EQ(recorder.control()->text(), QStringLiteral("Ctrl+Shift+K")) << "shown again at the next update";
        // The control's own shortcut still equals the binding, so clearing leaves no empty value
        // behind.
        EXPECT_EQ(recorder.control()->shortcut(), recorder.bound);
    }
}

TEST(ShortcutRecorder, TextUsesLinuxNamesAndKeepsQtsKeySequenceInStep)
{
    Recorder recorder;
    EXPECT_EQ(recorder.control()->keySequence(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::Key_Space));
    // Modifiers are written in the order Ctrl, Alt, Shift, Super whatever the flag order; key code
    // 123 is named Left.
    EXPECT_EQ(ShortcutKeys::text(shortcut(123, Cmd | Opt | Shf | Ctl)), QStringLiteral("Ctrl+Alt+Shift+Super+Left"));
    // With no key code, only the modifiers are shown, followed by a trailing "+".
    EXPECT_EQ(ShortcutKeys::text(shortcut(KeyCode::None, Opt)), QStringLiteral("Alt+"));
}

} // namespace
