/*
 * Drives Accessibility against fake backend, key-synthesizer, clipboard and application-identity
 * objects, and checks it through the journal the fakes share and the captured log. The probe tests
 * set the element the backend reports as focused and under the pointer. The insertion tests set an
 * insertion target, call typeText or pasteText and compare the journalled steps, which begin with
 * "activate" on the target window and end with "finish". Most table cases build their own journal,
 * fakes and Accessibility, so each case's entries stand alone. The last test answers the modal
 * permission alert from a zero-delay timer that fires inside the alert's event loop.
 */
#include "capture/Accessibility.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeAppIdentity.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeKeySynthesizer.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AccessibilityTest : public ::testing::Test {
protected:
    // Every insertion needs a target; the window id 0x2a shows in the journal as "activate 2a".
    void SetUp() override { accessibility.setInsertionTarget({QStringLiteral("org.example.Editor"), 0x2a}); }
    // Drops the first entry, the activation, so tests compare only the steps of the insertion
    // itself.
    QStringList insertionJournal() const { return journal.entries().mid(1); } // after "activate 2a"

    FakeJournal journal;
    FakeAccessibilityBackend backend;
    FakeKeySynthesizer keys{journal};
    FakeClipboard clipboard{journal};
    FakeAppIdentity identity;
    Accessibility accessibility{backend, keys, clipboard, identity};
};

TEST_F(AccessibilityTest, ProbesAnswerFromTheFocusedElementAndTheElementUnderThePointer)
{
    struct Case {
        const char* name;
        std::optional<AccessibleElement> element;
        bool supportsSelectedText;
        bool textUnderMouse;
    };
    // One element serves both probes, so each row gives both answers. A web area offers selected
    // text yet is not text under the mouse, while static text and a group are the reverse; no
    // element or an unknown role answers false to both.
    const QList<Case> cases{
        {"no element", std::nullopt, false, false},
        {"text field with selected text", AccessibleElement{AccessibleRole::textField, true}, true, true},
        {"text area", AccessibleElement{AccessibleRole::textArea, true}, true, true},
        {"static text", AccessibleElement{AccessibleRole::staticText, false}, false, true},
        {"group", AccessibleElement{AccessibleRole::group, false}, false, true},
        {"text view", AccessibleElement{AccessibleRole::textView, true}, true, true},
        {"button", AccessibleElement{AccessibleRole::button, false}, false, false},
        {"web area offering selected text", AccessibleElement{AccessibleRole::webArea, true}, true, false},
        {"element of no known role", AccessibleElement{AccessibleRole::unknown, false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both probes read the same element here, so a row cannot tell which of the backend's two
        // lookups a probe uses.
        backend.focused = c.element;
        backend.underPointer = c.element;
        EXPECT_EQ(accessibility.focusedElementSupportsSelectedText(), c.supportsSelectedText);
        EXPECT_EQ(accessibility.isTextElementUnderMouse(), c.textUnderMouse);
    }
}

// A look the bus finished after its limit may have stopped short of the text: it tells nothing, unless
// it did find text.
TEST_F(AccessibilityTest, ALateLookUnderThePointerTellsOnlyOfTextFound)
{
    // Makes the fake report that its lookup under the pointer ended after the time limit.
    backend.underPointerLate = true;
    // Neither no element nor a window is text, so a late answer with them is unknown (nullopt)
    // rather than false.
    const std::optional<AccessibleElement> noText[] = {std::nullopt, AccessibleElement{AccessibleRole::window, false}};
    for (const std::optional<AccessibleElement>& element : noText) {
        backend.underPointer = element;
        EXPECT_EQ(accessibility.isTextElementUnderMouse(), std::nullopt);
    }
    backend.underPointer = AccessibleElement{AccessibleRole::textArea, true};
    // A late lookup that did find a text area still answers true.
    EXPECT_EQ(accessibility.isTextElementUnderMouse(), true);
}

TEST_F(AccessibilityTest, TypesEachCharacterAndNeverALineBreak)
{
    struct Case {
        const char* name;
        QString text;
        QStringList keys;
        bool typed;
    };
    // A character outside the basic plane is two UTF-16 units but is typed as one character. Tab
    // survives the control-character filter, while ESC, ETX and U+009B are dropped. Empty text
    // activates, types nothing and succeeds. Text with a line feed or a carriage return is refused
    // before the target is even activated, so its journal is empty and typeText returns false.
    const QList<Case> cases{
        {"characters beyond the basic plane are whole",
         QStringLiteral("é😀中"),
         {QStringLiteral("activate 2a"), QStringLiteral("type é 5"), QStringLiteral("type 😀 5"),
          QStringLiteral("type 中 5"), QStringLiteral("finish")},
         true},
        {"control characters other than tab are dropped",
         QStringLiteral("a\x1b\x03\u009b\tb"),
         {QStringLiteral("activate 2a"), QStringLiteral("type a 5"), QStringLiteral("type \t 5"),
          QStringLiteral("type b 5"), QStringLiteral("finish")},
         true},
        {"empty text types nothing", QString(), {QStringLiteral("activate 2a"), QStringLiteral("finish")}, true},
        // Return does what the program makes of it: a shell runs the line.
        {"a line feed: nothing at all", QStringLiteral("a\nb"), {}, false},
        {"a lone carriage return: nothing at all", QStringLiteral("a\rb"), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJournal caseJournal;
        FakeKeySynthesizer caseKeys{caseJournal};
        // A fresh Accessibility per case, because the key synthesizer is given at construction and
        // each case needs a journal of its own.
        Accessibility typing{backend, caseKeys, clipboard, identity};
        typing.setInsertionTarget({QStringLiteral("org.example.Editor"), 0x2a});

        EXPECT_EQ(typing.typeText(c.text), c.typed);

        EXPECT_EQ(caseJournal.entries(), c.keys);
    }
}

TEST_F(AccessibilityTest, PasteKeepsTheClipboardUntilTheTextWasFetched)
{
    // The snapshot holds a binary image format beside HTML, to show that the whole clipboard comes
    // back, not only its text.
    const ClipboardSnapshot before{
        true, {{"image/png", "image/png", 8, QByteArray("\x89PNG", 4)}, {"text/html", "text/html", 8, "<b>old</b>"}}};
    clipboard.contents = before;

    EXPECT_TRUE(accessibility.pasteText(QStringLiteral("answer")));

    // Order matters: the clipboard is saved before the text is offered, and restored only after
    // the chord and the wait, so the target reads the pasted text before the old contents return.
    EXPECT_EQ(insertionJournal(),
              (QStringList{QStringLiteral("save"), QStringLiteral("offer answer"), QStringLiteral("chord 9 100000 50"),
                           QStringLiteral("wait 2000"), QStringLiteral("restore"), QStringLiteral("finish")}));
    EXPECT_EQ(clipboard.contents, before) << "every format comes back, images included";
}

TEST_F(AccessibilityTest, PasteChoosesTheChordByApplication)
{
    struct Case {
        const char* name;
        QString applicationId;
        QStringList journal;
        WindowId window = 0x2a;
    };
    // The identity fake marks this window as a terminal; only the last case uses it, to reach a
    // terminal whose id no table names.
    identity.terminalWindows.insert(0x7b);
    // The first two cases differ only in the chord; the xterm and unknown-terminal cases use the
    // selection for every clipboard step, journalled with a "selection" suffix, and a different
    // chord.
    const QList<Case> cases{
        {"ordinary application: Ctrl+V",
         QStringLiteral("org.example.Editor"),
         {QStringLiteral("save"), QStringLiteral("offer hi"), QStringLiteral("chord 9 100000 50"),
          QStringLiteral("wait 2000"), QStringLiteral("restore"), QStringLiteral("finish")}},
        {"terminal: Ctrl+Shift+V",
         QStringLiteral("org.gnome.Terminal"),
         {QStringLiteral("save"), QStringLiteral("offer hi"), QStringLiteral("chord 9 120000 50"),
          QStringLiteral("wait 2000"), QStringLiteral("restore"), QStringLiteral("finish")}},
        {"xterm has no clipboard paste chord: the selection and Shift+Insert",
         QStringLiteral("debian-xterm"),
         {QStringLiteral("save selection"), QStringLiteral("offer hi selection"), QStringLiteral("chord 114 20000 50"),
          QStringLiteral("wait 2000"), QStringLiteral("restore selection"), QStringLiteral("finish")}},
        {"a terminal no table knows: the selection and Shift+Insert, never a bare Ctrl+V",
         QStringLiteral("unlisted"),
         {QStringLiteral("save selection"), QStringLiteral("offer hi selection"), QStringLiteral("chord 114 20000 50"),
          QStringLiteral("wait 2000"), QStringLiteral("restore selection"), QStringLiteral("finish")},
         0x7b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJournal caseJournal;
        FakeKeySynthesizer caseKeys{caseJournal};
        FakeClipboard caseClipboard{caseJournal};
        Accessibility pasting{backend, caseKeys, caseClipboard, identity};
        pasting.setInsertionTarget({c.applicationId, c.window});

        pasting.pasteText(QStringLiteral("hi"));

        // mid(1) skips the activation entry, as insertionJournal() does for the fixture.
        EXPECT_EQ(caseJournal.entries().mid(1), c.journal);
    }
}

TEST_F(AccessibilityTest, APasteThatCannotUseTheClipboardFailsAndTypesNothing)
{
    struct Case {
        const char* name;
        bool saves;
        bool offers;
        QStringList journal;
    };
    // If saving fails, nothing is offered; if offering fails, no chord is pressed and nothing is
    // restored. Either way "finish" is still journalled.
    const QList<Case> cases{
        {"clipboard that cannot be saved", false, true, {QStringLiteral("save"), QStringLiteral("finish")}},
        {"clipboard that cannot be taken",
         true,
         false,
         {QStringLiteral("save"), QStringLiteral("offer ok\nok"), QStringLiteral("finish")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJournal caseJournal;
        FakeKeySynthesizer caseKeys{caseJournal};
        FakeClipboard caseClipboard{caseJournal};
        caseClipboard.saves = c.saves;
        caseClipboard.offers = c.offers;
        Accessibility pasting{backend, caseKeys, caseClipboard, identity};
        pasting.setInsertionTarget({QStringLiteral("org.example.Editor"), 0x2a});
        LogCapture log;

        // The text holds a line feed, but the target is no terminal, so the failure comes from the
        // clipboard alone; each case also logs "nothing inserted".
        EXPECT_FALSE(pasting.pasteText(QStringLiteral("ok\nok")));

        EXPECT_EQ(caseJournal.entries().mid(1), c.journal);
        EXPECT_TRUE(log.contains(QStringLiteral("nothing inserted")));
    }
}

TEST_F(AccessibilityTest, EmptyPasteStillPressesThePasteChord)
{
    // An empty string still goes through the whole paste, chord included.
    accessibility.pasteText(QString());
    EXPECT_TRUE(insertionJournal().contains(QStringLiteral("chord 9 100000 50")));
}

TEST_F(AccessibilityTest, PastedLineBreaksAreLineFeedsAndControlCharactersAreDropped)
{
    // CR LF and a lone CR both become LF, and tab is kept. ESC, DEL and U+0090 are dropped, but
    // the printable "[31m" that followed ESC stays.
    accessibility.pasteText(QStringLiteral("a\r\nb\rc\nd\r\x1b[31m\x7f\u0090\te"));
    EXPECT_TRUE(insertionJournal().contains(QStringLiteral("offer a\nb\nc\nd\n[31m\te")));
}

TEST_F(AccessibilityTest, NoKeyIsPressedWhileTheUserHoldsOne)
{
    // With this flag false, the fake reports a key held down.
    keys.noKeyHeld = false;
    clipboard.contents = {true, {{"text/html", "text/html", 8, "<b>old</b>"}}};
    const ClipboardSnapshot before = clipboard.contents;
    LogCapture log;

    EXPECT_FALSE(accessibility.typeText(QStringLiteral("typed")));
    EXPECT_FALSE(accessibility.pasteText(QStringLiteral("pasted")));

    // Typing stops straight after activation. Pasting gets as far as offering, then restores the
    // saved contents without pressing the chord, and each refusal logs the held-keys message once.
    EXPECT_EQ(journal.entries(),
              (QStringList{QStringLiteral("activate 2a"), QStringLiteral("finish"), QStringLiteral("activate 2a"),
                           QStringLiteral("save"), QStringLiteral("offer pasted"), QStringLiteral("restore"),
                           QStringLiteral("finish")}));
    EXPECT_EQ(clipboard.contents, before);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Keys are held down")).size(), 2);
}

TEST_F(AccessibilityTest, TypingStoppedAtQuitEndsWithoutBlamingHeldKeys)
{
    // Puts the fake synthesizer in its stopped state before anything is typed: no character may be
    // typed, and a stop is not blamed on held keys.
    keys.stop();
    LogCapture log;

    accessibility.typeText(QStringLiteral("typed"));

    EXPECT_TRUE(journal.entries().filter(QStringLiteral("type ")).isEmpty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Keys are held down")).isEmpty());
}

// A shell without bracketed paste runs each pasted line, and a typed Return runs the line.
TEST_F(AccessibilityTest, ATerminalIsNeverGivenALineBreak)
{
    // Each row is a terminal by a different route: a known terminal id, the xterm id, or an
    // unknown id on a window the identity fake marks as a terminal.
    identity.terminalWindows.insert(0x7b);
    const QList<FrontmostApplication> terminals{{QStringLiteral("org.gnome.Terminal"), 0x2a},
                                                {QStringLiteral("xterm"), 0x2a},
                                                {QStringLiteral("unlisted"), 0x7b}};
    for (const FrontmostApplication& terminal : terminals) {
        SCOPED_TRACE(terminal.applicationId.toStdString());
        FakeJournal caseJournal;
        FakeKeySynthesizer caseKeys{caseJournal};
        FakeClipboard caseClipboard{caseJournal};
        Accessibility pasting{backend, caseKeys, caseClipboard, identity};
        pasting.setInsertionTarget(terminal);
        EXPECT_TRUE(pasting.insertionTargetIsTerminal());
        LogCapture log;

        EXPECT_FALSE(pasting.pasteText(QStringLiteral("a\r\nb")));
        EXPECT_FALSE(pasting.typeText(QStringLiteral("a\nb")));

        // Activation and finish are the only entries allowed: no save, offer, chord or typed key
        // reaches the terminal.
        for (const QString& entry : caseJournal.entries())
            EXPECT_TRUE(entry.startsWith(QStringLiteral("activate")) || entry == QStringLiteral("finish"))
                << entry.toStdString();
        // Each of the two refused insertions logs "nothing inserted" once.
        EXPECT_EQ(log.lines().filter(QStringLiteral("nothing inserted")).size(), 2);
    }
}

TEST_F(AccessibilityTest, InsertsNothingWhenTheSourceWindowCannotHaveTheFocus)
{
    struct Case {
        const char* name;
        WindowId window;
        bool activates;
    };
    // Window id 0 is the "no capture yet" case, and a synthesizer that refuses to activate is the
    // "gone or refused" case; either way only the activation attempt may be journalled.
    const QList<Case> cases{{"no capture yet", 0, true}, {"window gone or refused", 0x2a, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJournal caseJournal;
        FakeKeySynthesizer caseKeys{caseJournal};
        FakeClipboard caseClipboard{caseJournal};
        caseKeys.activates = c.activates;
        Accessibility inserting{backend, caseKeys, caseClipboard, identity};
        inserting.setInsertionTarget({QStringLiteral("org.example.Editor"), c.window});
        LogCapture log;

        inserting.typeText(QStringLiteral("typed"));
        inserting.pasteText(QStringLiteral("pasted"));

        for (const QString& entry : caseJournal.entries())
            EXPECT_TRUE(entry.startsWith(QStringLiteral("activate"))) << entry.toStdString();
        EXPECT_EQ(log.lines().filter(QStringLiteral("nothing inserted")).size(), 2);
    }
}

TEST_F(AccessibilityTest, SandboxedWhenTheVariableIsSetEvenEmpty)
{
    // Only the variable's presence counts, so an empty value still means sandboxed; it is unset at
    // the end so later tests see no sandbox.
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
    EXPECT_FALSE(Accessibility::isSandboxed());
    qputenv("APP_SANDBOX_CONTAINER_ID", "");
    EXPECT_TRUE(Accessibility::isSandboxed());
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
}

// Answers the modal alert with the button titled `title`, and keeps what the alert showed.
struct AlertAnswer {
    QString title;
    QString text;
    QString informativeText;
    QStringList buttons;
    QString saved;

    void answerWith(const QString& buttonTitle)
    {
        // Queued with a zero timeout before the alert is shown, the timer fires once an event loop
        // runs, and the test relies on that being the alert's modal loop. ASSERT_NE inside the
        // lambda returns from the lambda only, not from the test.
        QTimer::singleShot(0, [this, buttonTitle] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            informativeText = box->informativeText();
            for (QAbstractButton* button : box->buttons())
                buttons.append(button->text());
            // Keeps a picture of the alert in the temporary directory for a person to look at;
            // nothing in the test reads it back.
            box->grab().save(QDir::temp().filePath(QStringLiteral("quillmoth-accessibility-alert.png")));
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == buttonTitle)
                    button->click();
            }
        });
    }
};

TEST_F(AccessibilityTest, AlertTellsWhatIsMissingOnLinuxAndPromptsOnlyWhenAsked)
{
    AlertAnswer cancel;
    cancel.answerWith(QStringLiteral("Cancel"));
    // Cancel must not prompt; only "Show How" asks the backend to prompt, as the counter shows.
    accessibility.showAccessibilityPermissionAlert();
    EXPECT_EQ(backend.prompts, 0);

    AlertAnswer open;
    open.answerWith(QStringLiteral("Show How"));
    accessibility.showAccessibilityPermissionAlert();
    EXPECT_EQ(backend.prompts, 1);

    EXPECT_EQ(open.text, QStringLiteral("An X11 Session Is Required"));
    EXPECT_EQ(open.informativeText,
              QStringLiteral("QuillmothAI watches your selections and types text through the X server's RECORD and "
                             "XTEST extensions, which this session does not offer.\n\n"
                             "To get them:\n"
                             "1. Log out\n"
                             "2. On the login screen, choose an X11 (Xorg) session instead of Wayland\n"
                             "3. Log in again and start QuillmothAI\n\n"
                             "To read selected text directly, QuillmothAI also uses the accessibility bus: turn on "
                             "your desktop's assistive technologies. Click \"Show How\" for the details."));
    // The text must not borrow the settings wording of another platform.
    for (const QString& macOnly : {QStringLiteral("System Settings"), QStringLiteral("Privacy & Security")})
        EXPECT_FALSE(open.informativeText.contains(macOnly)) << macOnly.toStdString();
    EXPECT_EQ(open.buttons.size(), 2);
    EXPECT_TRUE(open.buttons.contains(QStringLiteral("Show How")));
    EXPECT_TRUE(open.buttons.contains(QStringLiteral("Cancel")));
}

} // namespace
