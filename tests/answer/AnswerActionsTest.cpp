/*
 * Tests the answer actions (copy, share, save to notes, replace) against the shared fakes, reading
 * what each action did, in order, back from one journal. Each test builds AnswerActions through
 * actions(), which passes in the fakes, four callbacks that write "event", "close", "notice" and
 * "failed" lines, the selection, and a getter for the fixture's answer field, so a test sets
 * answer before it acts. An empty answer stands for one still being waited on. Replacement runs
 * asynchronously, so replaceWith waits for it to end, then drains the global thread pool and
 * posted events before it reads the journal.
 */
#include "answer/AnswerActions.h"

#include "answer/AnswerActionFakes.h"
#include "markdown/MarkdownConversion.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

// Joins `times` copies of `piece`; a count of zero or less gives an empty string, and
// repeated("ab", 3) gives "ababab".
QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

class AnswerActionsTest : public ::testing::Test, protected AnswerActionFakes {
protected:
    // Outside the terminal cases, replacement goes to an editor window with id 0x2a, which is why
    // the replace tests expect "activate 2a".
    AnswerActionsTest() { accessibility.setInsertionTarget({QStringLiteral("org.example.Editor"), 0x2a}); }

    AnswerActions actions(const QString& selected = QStringLiteral("the selection"))
    {
        // The answer getter captures this and reads the field whenever an action runs, not when
        // actions() is called.
        return AnswerActions({clipboard, picker, notes, accessibility,
                              [this](const QString& feature) { journal.add(QStringLiteral("event ") + feature); },
                              [this] { journal.add(QStringLiteral("close")); },
                              [this](const QString& notice) { journal.add(QStringLiteral("notice ") + notice); },
                              [this](const QString& failure) { journal.add(QStringLiteral("failed ") + failure); }},
                             selected, [this] { return answer; });
    }

    // Runs a replacement and waits until the insertion has ended.
    QStringList replaceWith(const QString& markdown)
    {
        answer = markdown;
        // The instance is kept in a local so it outlives the wait below; a temporary would be
        // destroyed at the end of its statement, and ALongConversionLeftBehindByItsPopupIsDropped
        // shows that such an instance's pending work is dropped.
        AnswerActions replacing = actions();
        replacing.replaceSelection();
        // The wait ends on "finish" from a completed insertion or on a notice, which the terminal
        // case gives instead of closing; a timeout only fails the expectation, so the journal is
        // still returned.
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return journal.entries().contains(QStringLiteral("finish"))
                || !journal.entries().filter(QStringLiteral("notice ")).isEmpty();
        }));
        // Drains background work and queued callbacks so that entries written after "finish" are
        // in the journal before it is copied.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        return journal.entries();
    }

    // The default answer. Copy and share expect its plain text "Fixed text.", while notes keep the
    // markdown without the trailing newline.
    std::optional<QString> answer = QStringLiteral("**Fixed** text.\n");
};

TEST_F(AnswerActionsTest, CopyPutsThePlainTextOnTheClipboardAndCloses)
{
    actions().copyAnswer();
    EXPECT_EQ(journal.entries(),
              (QStringList{QStringLiteral("event clicked_on_copy_answer"), QStringLiteral("set Fixed text."),
                           QStringLiteral("close")}));
}

TEST_F(AnswerActionsTest, ALongAnswerIsConvertedOnTheTaskPoolThenCopied)
{
    answer = repeated(QStringLiteral("> - **deep** text\n"), 10'000);
    // 10,000 copies of an 18-character line make 180,000 characters, which this assertion checks
    // is above the limit converted at once, so the conversion goes to the pool.
    ASSERT_GT(answer->size(), MarkdownConversion::longestConvertedAtOnce);
    const QString plain = MarkdownConversion::plainText(*answer);
    AnswerActions copying = actions();
    copying.copyAnswer();
    // Right after copyAnswer only the usage event is there, which shows the clipboard write comes
    // later.
    EXPECT_EQ(journal.entries(), QStringList{QStringLiteral("event clicked_on_copy_answer")}); // not yet converted
    ASSERT_TRUE(QTest::qWaitFor([this] { return journal.entries().contains(QStringLiteral("close")); }));
    EXPECT_EQ(journal.entries(),
              (QStringList{QStringLiteral("event clicked_on_copy_answer"), QStringLiteral("set ") + plain,
                           QStringLiteral("close")}));
}

TEST_F(AnswerActionsTest, ALongConversionLeftBehindByItsPopupIsDropped)
{
    answer = repeated(QStringLiteral("Some *text*. "), 10'000);
    // The pool and the event loop are drained after the temporary is gone, so its result would
    // have arrived by now; neither notes nor the journal get anything, not even the usage event.
    actions().saveAnswerToNotes(); // the actions go with the statement
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(notes.notes.isEmpty());
    EXPECT_TRUE(journal.entries().isEmpty());
}

TEST_F(AnswerActionsTest, ShareOffersThePlainTextAndStaysOpen)
{
    QWidget anchor;
    actions().shareAnswer(&anchor, {0, 20});
    EXPECT_EQ(picker.shared, QStringList{QStringLiteral("Fixed text.")});
    EXPECT_EQ(picker.lastAnchor, &anchor);
    EXPECT_EQ(journal.entries(), QStringList{QStringLiteral("event clicked_on_share_answer")});
}

TEST_F(AnswerActionsTest, NoteIsNamedAfterTheSelectionAndKeepsTheMarkdown)
{
    // 13 characters of text followed by 60 emoji of two code points each; the 13 plus 37 emoji
    // make the 50 characters kept for the title.
    const QString selected = QStringLiteral("He said \"hi\" ") + repeated(QStringLiteral("👍🏽"), 60);
    actions(selected).saveAnswerToNotes();
    ASSERT_EQ(notes.notes.size(), 1);
    // Fifty characters, the skin-toned emoji counting one each; quotation marks stay as they are.
    EXPECT_EQ(notes.notes[0].first,
              QStringLiteral("Prompt: He said \"hi\" ") + repeated(QStringLiteral("👍🏽"), 37));
    EXPECT_EQ(notes.notes[0].second, QStringLiteral("**Fixed** text."));
    EXPECT_EQ(journal.entries(), (QStringList{QStringLiteral("event answer_saved_to_notes"), QStringLiteral("close")}));
}

TEST_F(AnswerActionsTest, AFailedNoteIsRecordedAndThePopupStaysOpen)
{
    // When the note store fails, only the failure event is logged and there is no "close".
    notes.succeeds = false;
    actions().saveAnswerToNotes();
    EXPECT_EQ(journal.entries(), QStringList{QStringLiteral("event answer_couldn't_be_saved_to_notes")});
}

TEST_F(AnswerActionsTest, NothingHappensWhileTheAnswerIsWaiting)
{
    answer.reset();
    QWidget anchor;
    AnswerActions waiting = actions();
    waiting.copyAnswer();
    waiting.shareAnswer(&anchor, {});
    waiting.saveAnswerToNotes();
    waiting.replaceSelection();
    // The wait is the replace delay plus a 50 ms margin, so a delayed insertion would already have
    // shown in the journal.
    QTest::qWait(AnswerActions::replaceDelayMs + 50);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(journal.entries().isEmpty()) << journal.entries().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(picker.shared.isEmpty());
    EXPECT_TRUE(notes.notes.isEmpty());
}

TEST_F(AnswerActionsTest, ReplaceClosesFirstThenTypesShortAnswersIntoTheSourceWindow)
{
    // The plain text is 298 "a" plus "b", 299 characters once the newline is gone, one short of
    // the 300 at which pasting begins. The popup closes before the source window is activated.
    const QStringList entries = replaceWith(repeated(QStringLiteral("a"), 298) + QStringLiteral("b\n"));
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries[0], QStringLiteral("event clicked_on_replace_text"));
    EXPECT_EQ(entries[1], QStringLiteral("close"));
    EXPECT_EQ(entries[2], QStringLiteral("activate 2a"));
    EXPECT_EQ(entries.filter(QStringLiteral("type ")).size(), 299);
    EXPECT_EQ(entries.filter(QStringLiteral("type ")).last(), QStringLiteral("type b 5"));
    EXPECT_TRUE(entries.filter(QStringLiteral("offer")).isEmpty());
}

TEST_F(AnswerActionsTest, ReplacePastesFromThreeHundredCharacters)
{
    // Exactly 300 characters is pasted whole, as one "offer" and no keystrokes.
    const QString text = repeated(QStringLiteral("a"), 300);
    const QStringList entries = replaceWith(text);
    EXPECT_TRUE(entries.contains(QStringLiteral("offer ") + text));
    EXPECT_TRUE(entries.filter(QStringLiteral("type ")).isEmpty());
}

TEST_F(AnswerActionsTest, ReplaceTypesTwoHundredSkinTonedEmoji)
{
    // Two hundred emoji are 400 code points and 800 UTF-16 units, yet they are still typed, so the
    // 300 limit is counted in neither of those units.
    const QStringList entries = replaceWith(repeated(QStringLiteral("👍🏽"), 200));
    EXPECT_TRUE(entries.filter(QStringLiteral("offer")).isEmpty());
    // One key per code point: the emoji and its skin tone.
    EXPECT_EQ(entries.filter(QStringLiteral("type ")).size(), 400);
}

TEST_F(AnswerActionsTest, ControlCharactersNeverReachTheClipboardOrTheSourceWindow)
{
    // ESC, ETX, DEL, NEL and CSI are control characters and are removed, while the tab stays;
    // "[2J" is left as plain text once its ESC is gone.
    answer = QStringLiteral("ls\x1b[2J\x03\x7f\u0085\u009b ok\tdone");
    actions().copyAnswer();
    EXPECT_TRUE(journal.entries().contains(QStringLiteral("set ls[2J ok\tdone")))
        << journal.entries().join(QLatin1Char('|')).toStdString();

    journal.clear();
    QString typed;
    for (const QString& entry : replaceWith(*answer).filter(QStringLiteral("type ")))
        typed += entry.mid(5, entry.size() - 7); // "type x 5"
    EXPECT_EQ(typed, QStringLiteral("ls[2J ok\tdone"));
}

// A shell without bracketed paste runs each pasted line: into a terminal an answer of several lines
// only goes onto the clipboard, where it stays, and the pop-up says so; one line is still pasted.
TEST_F(AnswerActionsTest, ReplaceIntoATerminalLeavesSeveralLinesOnTheClipboardAndSaysSo)
{
    struct Case {
        const char* name;
        FrontmostApplication target;
        QString answer;
        bool copiedOnly;
    };
    const QString lines = QStringLiteral("touch one\n\ntouch two\n\ntouch three");
    const QList<Case> cases{
        {"a terminal by its identity", {QStringLiteral("debian-xterm"), 0x2a}, lines, true},
        {"a terminal no table knows", {QStringLiteral("unlisted"), 0x7b}, lines, true},
        {"an editor", {QStringLiteral("org.example.Editor"), 0x2a}, lines, false},
        {"one line into a terminal", {QStringLiteral("debian-xterm"), 0x2a}, QStringLiteral("echo one"), false},
    };
    // Marks window 0x7b as a terminal, so the "unlisted" identity is recognised by its window
    // alone.
    identity.terminalWindows.insert(0x7b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The journal is cleared for each case, and each case sets its own target window.
        journal.clear();
        accessibility.setInsertionTarget(c.target);

        const QStringList entries = replaceWith(c.answer);

        const QString text = MarkdownConversion::plainText(c.answer);
        if (c.copiedOnly) {
            // In the copy-only case these three lines are the whole journal: no "close" and no
            // keystrokes.
            EXPECT_EQ(entries,
                      (QStringList{QStringLiteral("event clicked_on_replace_text"), QStringLiteral("set ") + text,
                                   QStringLiteral("notice Copied — paste it in the terminal yourself")}));
        } else {
            EXPECT_TRUE(entries.contains(QStringLiteral("close")));
            EXPECT_TRUE(entries.contains(QStringLiteral("finish")));
            EXPECT_TRUE(entries.filter(QStringLiteral("notice")).isEmpty());
        }
    }
}

TEST_F(AnswerActionsTest, AFailedInsertionIsReportedOnceThePopupIsGone)
{
    // The source window can't be activated, so nothing is typed and the failure callback reports
    // it.
    keys.activates = false;
    answer = QStringLiteral("lost");
    AnswerActions replacing = actions();
    replacing.replaceSelection();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !journal.entries().filter(QStringLiteral("failed ")).isEmpty(); }));
    EXPECT_TRUE(
        journal.entries().contains(QStringLiteral("failed The answer couldn't be inserted; nothing was typed.")));
    EXPECT_TRUE(journal.entries().filter(QStringLiteral("type ")).isEmpty());
}

} // namespace
