#include "capture/Accessibility.h"
#include "fakes/FakeAccessibilityBackend.h"
#include "fakes/FakeClipboard.h"
#include "fakes/FakeKeySynthesizer.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        accessibility.setInsertionTarget({QStringLiteral("org.example.Editor"), 0x2a});
    }
    QStringList insertionJournal() const { return journal.entries().mid(1); } // after "activate 2a"

    FakeJournal journal;
    FakeAccessibilityBackend backend;
    FakeKeySynthesizer keys{journal};
    FakeClipboard clipboard{journal};
    Accessibility accessibility{backend, keys, clipboard};
};

TEST_F(AccessibilityTest, ProbesAnswerFromTheFocusedElementAndTheElementUnderThePointer)
{
    struct Case {
        const char* name;
        std::optional<AccessibleElement> element;
        bool supportsSelectedText;
        bool textUnderMouse;
    };
    const QList<Case> cases{
        {"no element", std::nullopt, false, false},
        {"text field with selected text", AccessibleElement{QStringLiteral("AXTextField"), true}, true, true},
        {"text area", AccessibleElement{QStringLiteral("AXTextArea"), true}, true, true},
        {"static text", AccessibleElement{QStringLiteral("AXStaticText"), false}, false, true},
        {"group", AccessibleElement{QStringLiteral("AXGroup"), false}, false, true},
        {"text view", AccessibleElement{QStringLiteral("AXTextView"), true}, true, true},
        {"button", AccessibleElement{QStringLiteral("AXButton"), false}, false, false},
        {"web area offering selected text", AccessibleElement{QStringLiteral("AXWebArea"), true}, true, false},
        {"role in another letter case", AccessibleElement{QStringLiteral("axtextfield"), false}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.focused = c.element;
        backend.underPointer = c.element;
        EXPECT_EQ(accessibility.focusedElementSupportsSelectedText(), c.supportsSelectedText);
        EXPECT_EQ(accessibility.isTextElementUnderMouse(), c.textUnderMouse);
    }
}

TEST_F(AccessibilityTest, TypesEachCharacterWithAShiftReturnForALineFeed)
{
    struct Case {
        const char* name;
        QString text;
        QStringList keys;
    };
    const QList<Case> cases{
        {"a, line feed, b", QStringLiteral("a\nb"),
         {QStringLiteral("type a 5"), QStringLiteral("shift-return"), QStringLiteral("type b 5"), QStringLiteral("finish")}},
        {"carriage return is a character", QStringLiteral("a\r"),
         {QStringLiteral("type a 5"), QStringLiteral("type \r 5"), QStringLiteral("finish")}},
        {"characters beyond the basic plane are whole", QStringLiteral("é😀中"),
         {QStringLiteral("type é 5"), QStringLiteral("type 😀 5"), QStringLiteral("type 中 5"), QStringLiteral("finish")}},
        {"empty text types nothing", QString(), {QStringLiteral("finish")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJournal caseJournal;
        FakeKeySynthesizer caseKeys{caseJournal};
        Accessibility typing{backend, caseKeys, clipboard};
        typing.setInsertionTarget({QStringLiteral("org.example.Editor"), 0x2a});

        typing.typeText(c.text);

        EXPECT_EQ(caseJournal.entries(), QStringList{QStringLiteral("activate 2a")} + c.keys);
    }
}

TEST_F(AccessibilityTest, PasteKeepsTheClipboardUntilTheTextWasFetched)
{
    const ClipboardSnapshot before{true, {{"image/png", "image/png", 8, QByteArray("\x89PNG", 4)},
                                          {"text/html", "text/html", 8, "<b>old</b>"}}};
    clipboard.contents = before;

    accessibility.pasteText(QStringLiteral("answer"));

    EXPECT_EQ(insertionJournal(), (QStringList{QStringLiteral("save"), QStringLiteral("offer answer"),
                                               QStringLiteral("chord 9 100000 50"), QStringLiteral("wait 2000"),
                                               QStringLiteral("restore"), QStringLiteral("finish")}));
    EXPECT_EQ(clipboard.contents, before) << "every format comes back, images included";
}

TEST_F(AccessibilityTest, PasteChoosesTheChordByApplication)
{
    struct Case {
        const char* name;
        QString bundleID;
        QStringList journal;
    };
    const QList<Case> cases{
        {"ordinary application: Ctrl+V", QStringLiteral("org.example.Editor"),
         {QStringLiteral("save"), QStringLiteral("offer hi"), QStringLiteral("chord 9 100000 50"),
          QStringLiteral("wait 2000"), QStringLiteral("restore"), QStringLiteral("finish")}},
        {"terminal: Ctrl+Shift+V", QStringLiteral("org.gnome.Terminal"),
         {QStringLiteral("save"), QStringLiteral("offer hi"), QStringLiteral("chord 9 120000 50"),
          QStringLiteral("wait 2000"), QStringLiteral("restore"), QStringLiteral("finish")}},
        {"xterm has no paste chord: typed", QStringLiteral("debian-xterm"),
         {QStringLiteral("type h 5"), QStringLiteral("type i 5"), QStringLiteral("finish")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJournal caseJournal;
        FakeKeySynthesizer caseKeys{caseJournal};
        FakeClipboard caseClipboard{caseJournal};
        Accessibility pasting{backend, caseKeys, caseClipboard};
        pasting.setInsertionTarget({c.bundleID, 0x2a});

        pasting.pasteText(QStringLiteral("hi"));

        EXPECT_EQ(caseJournal.entries().mid(1), c.journal);
    }
}

TEST_F(AccessibilityTest, PasteTypesInsteadWhenTheClipboardCannotBeKept)
{
    clipboard.saves = false;
    LogCapture log;

    accessibility.pasteText(QStringLiteral("ok"));

    EXPECT_EQ(insertionJournal(), (QStringList{QStringLiteral("save"), QStringLiteral("type o 5"),
                                               QStringLiteral("type k 5"), QStringLiteral("finish")}));
    EXPECT_TRUE(log.contains(QStringLiteral("Couldn't save the clipboard")));
}

TEST_F(AccessibilityTest, EmptyPasteStillPressesThePasteChord)
{
    accessibility.pasteText(QString());
    EXPECT_TRUE(insertionJournal().contains(QStringLiteral("chord 9 100000 50")));
}

TEST_F(AccessibilityTest, InsertsNothingWhenTheSourceWindowCannotHaveTheFocus)
{
    struct Case {
        const char* name;
        WindowId window;
        bool activates;
    };
    const QList<Case> cases{{"no capture yet", 0, true}, {"window gone or refused", 0x2a, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeJournal caseJournal;
        FakeKeySynthesizer caseKeys{caseJournal};
        FakeClipboard caseClipboard{caseJournal};
        caseKeys.activates = c.activates;
        Accessibility inserting{backend, caseKeys, caseClipboard};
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
        QTimer::singleShot(0, [this, buttonTitle] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            informativeText = box->informativeText();
            for (QAbstractButton* button : box->buttons())
                buttons.append(button->text());
            box->grab().save(QStringLiteral("/tmp/quillmoth-accessibility-alert.png"));
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == buttonTitle)
                    button->click();
            }
        });
    }
};

TEST_F(AccessibilityTest, AlertShowsTheInstructionsAndPromptsOnlyWhenAsked)
{
    AlertAnswer cancel;
    cancel.answerWith(QStringLiteral("Cancel"));
    accessibility.showAccessibilityPermissionAlert();
    EXPECT_EQ(backend.prompts, 0);

    AlertAnswer open;
    open.answerWith(QStringLiteral("Open System Settings"));
    accessibility.showAccessibilityPermissionAlert();
    EXPECT_EQ(backend.prompts, 1);

    EXPECT_EQ(open.text, QStringLiteral("Accessibility Permission Required"));
    EXPECT_EQ(open.informativeText,
              QStringLiteral("QuillmothAI needs Accessibility permissions to function properly.\n\n"
                             "To enable permissions:\n"
                             "1. Click \"Open System Settings\" below\n"
                             "2. In Privacy & Security > Accessibility\n"
                             "3. Look for QuillmothAI in the list. If it's not there, add it.\n"
                             "4. Toggle the switch to enable permissions\n\n"
                             "After enabling, return to QuillmothAI to continue."));
    EXPECT_EQ(open.buttons.size(), 2);
    EXPECT_TRUE(open.buttons.contains(QStringLiteral("Open System Settings")));
    EXPECT_TRUE(open.buttons.contains(QStringLiteral("Cancel")));
}

} // namespace
