// "Replace selected text" into a real X program: the answer arrives as it was written, less only
// Markdown's own mark-up, whether it is typed or pasted.
#include "x11/capture/X11Fixture.h"
#include "x11/target/X11TestPrograms.h"

#include "answer/AnswerActions.h"
#include "fakes/FakeNoteStore.h"
#include "fakes/FakeSharePicker.h"

#include <QThreadPool>

namespace {

struct Answer {
    const char* name;
    const char* markdown;
    const char* inserted;
};

class AnswerInsertionTest : public X11Fixture, public ::testing::WithParamInterface<Answer> {};

TEST_P(AnswerInsertionTest, ArrivesCharacterForCharacter)
{
    TargetProgram target;
    target.setText(QStringLiteral("the selection"));
    target.focus(QStringLiteral("editor"));
    xdotool({"key", "ctrl+a"});
    const FrontmostApplication source = identity.frontmostApplication();
    ASSERT_EQ(source.window, target.window());
    accessibility.setInsertionTarget(source);

    FakeSharePicker picker;
    FakeNoteStore notes;
    const QString markdown = QString::fromUtf8(GetParam().markdown);
    AnswerActions actions({services.clipboard, picker, notes, accessibility, [](const QString&) {}, [] {},
                           [](const QString&) {}, [](const QString&) {}},
                          QStringLiteral("the selection"), [markdown] { return markdown; });
    actions.replaceSelection();

    const QString expected = QString::fromUtf8(GetParam().inserted);
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.text() == expected; }, 10000))
        << "inserted '" << target.text().toStdString() << "'";
    // The insertion ends (the clipboard is put back) on the pool, which serves our clipboard meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 30000));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerInsertionTest,
    ::testing::Values(Answer{"AngleBrackets", "Write to <team@example.com> and use List<String>",
                             "Write to <team@example.com> and use List<String>"},
                      Answer{"Comparisons", "If a < b > c, keep **both** signs.", "If a < b > c, keep both signs."},
                      Answer{"BulletList", "Steps:\n\n- open `Map<K, V>`\n- add <T>\n  - nested",
                             "Steps:\n\n- open Map<K, V>\n- add <T>\n  - nested"},
                      Answer{"NumberedList", "1. first <b>bold</b>\n2. second\n3. third",
                             "1. first <b>bold</b>\n2. second\n3. third"},
                      Answer{"AutolinkInList", "- mail <team@example.com>", "- mail <team@example.com>"},
                      Answer{"AutolinksInNestedLists", "- Item <https://example.com/a>\n  - nested <team@example.com>",
                             "- Item <https://example.com/a>\n  - nested <team@example.com>"},
                      Answer{"AutolinkInQuote", "> Quoted <team@example.com>", "Quoted <team@example.com>"},
                      Answer{"AutolinkOnALazyQuoteLine", "> quoted\n<https://example.com/a>",
                             "quoted\n<https://example.com/a>"},
                      Answer{"AutolinkOnALazyItemLine", "- item\n<team@example.com>", "- item\n  <team@example.com>"},
                      Answer{"AutolinkOnAQuoteLineIndentedOtherwise", "> a\n>    <https://example.com/a>",
                             "a\n<https://example.com/a>"}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

} // namespace
