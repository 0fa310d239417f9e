#include "answer/AnswerActions.h"

#include "answer/AnswerActionFakes.h"
#include "markdown/MarkdownConversion.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace {

QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

class AnswerActionsTest : public ::testing::Test, protected AnswerActionFakes {
protected:
    AnswerActionsTest() { accessibility.setInsertionTarget({QStringLiteral("org.example.Editor"), 0x2a}); }

    AnswerActions actions(const QString& selected = QStringLiteral("the selection"))
    {
        return AnswerActions({clipboard, picker, notes, accessibility,
                              [this](const QString& feature) { journal.add(QStringLiteral("event ") + feature); },
                              [this] { journal.add(QStringLiteral("close")); }},
                             selected, [this] { return answer; });
    }

    // Runs a replacement and waits until the insertion has ended.
    QStringList replaceWith(const QString& markdown)
    {
        answer = markdown;
        actions().replaceSelection();
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return journal.entries().contains(QStringLiteral("finish"))
                || journal.entries().contains(QStringLiteral("restore"));
        }));
        QThreadPool::globalInstance()->waitForDone();
        return journal.entries();
    }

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
    ASSERT_GT(answer->size(), MarkdownConversion::longestConvertedAtOnce);
    const QString plain = MarkdownConversion::plainText(*answer);
    AnswerActions copying = actions();
    copying.copyAnswer();
    EXPECT_EQ(journal.entries(), QStringList{QStringLiteral("event clicked_on_copy_answer")}); // not yet converted
    ASSERT_TRUE(QTest::qWaitFor([this] { return journal.entries().contains(QStringLiteral("close")); }));
    EXPECT_EQ(journal.entries(),
              (QStringList{QStringLiteral("event clicked_on_copy_answer"), QStringLiteral("set ") + plain,
                           QStringLiteral("close")}));
}

TEST_F(AnswerActionsTest, ALongConversionLeftBehindByItsPopupIsDropped)
{
    answer = repeated(QStringLiteral("Some *text*. "), 10'000);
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
    QTest::qWait(AnswerActions::replaceDelayMs + 50);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(journal.entries().isEmpty()) << journal.entries().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(picker.shared.isEmpty());
    EXPECT_TRUE(notes.notes.isEmpty());
}

TEST_F(AnswerActionsTest, ReplaceClosesFirstThenTypesShortAnswersIntoTheSourceWindow)
{
    const QStringList entries = replaceWith(repeated(QStringLiteral("a"), 298) + QStringLiteral("b\n"));
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries[0], QStringLiteral("close"));
    EXPECT_EQ(entries[1], QStringLiteral("event clicked_on_replace_text"));
    EXPECT_EQ(entries[2], QStringLiteral("activate 2a"));
    EXPECT_EQ(entries.filter(QStringLiteral("type ")).size(), 299);
    EXPECT_EQ(entries.filter(QStringLiteral("type ")).last(), QStringLiteral("type b 5"));
    EXPECT_TRUE(entries.filter(QStringLiteral("offer")).isEmpty());
}

TEST_F(AnswerActionsTest, ReplacePastesFromThreeHundredCharacters)
{
    const QString text = repeated(QStringLiteral("a"), 300);
    const QStringList entries = replaceWith(text);
    EXPECT_TRUE(entries.contains(QStringLiteral("offer ") + text));
    EXPECT_TRUE(entries.filter(QStringLiteral("type ")).isEmpty());
}

TEST_F(AnswerActionsTest, ReplaceTypesTwoHundredSkinTonedEmoji)
{
    const QStringList entries = replaceWith(repeated(QStringLiteral("👍🏽"), 200));
    EXPECT_TRUE(entries.filter(QStringLiteral("offer")).isEmpty());
    // One key per code point: the emoji and its skin tone.
    EXPECT_EQ(entries.filter(QStringLiteral("type ")).size(), 400);
}

} // namespace
