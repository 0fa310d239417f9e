// Inputs shaped to be costly: nesting deeper than anyone writes, and blocks longer than a step.
#include "markdown/MarkdownConversion.h"
#include "markdown/MarkdownHtml.h"
#include "markdown/MarkdownStreamCut.h"
#include "markdown/MarkdownView.h"
#include "markdown/cmark/ParsedMarkdown.h"
#include "support/HtmlNesting.h"
#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Three times the limit, so every deep input here runs two full limits past the point where
// nesting is cut.
constexpr int kDeep = 3 * ParsedMarkdown::maximumNesting;

// Whether `text` holds the words w1 to w`count` in this order.
bool holdsWordsInOrder(const QString& text, int count)
{
    // Each search starts where the previous word was found, so the words must come in order. The
    // \b anchors keep "w1" from matching inside "w10". For "w1 w10 w2" and a count of 2, w1 is
    // found at 0 and w2 at 7, so the result is true.
    qsizetype at = 0;
    for (int i = 1; i <= count; ++i) {
        at = text.indexOf(QRegularExpression(QStringLiteral("\\bw%1\\b").arg(i)), at);
        if (at < 0)
            return false;
    }
    return true;
}

// A named way of nesting: `name` labels the trace, and the captureless lambdas in the table below
// convert to the plain function pointer `line`.
struct Nesting {
    const char* name;
    QString (*line)(int level); // the line that holds word w<level>, `level` deep
};

// Each list line is indented by the width of its parent's marker ("- " is 2 and "1. " is 3), so it
// opens a new item inside the previous one. Level 3 of the bullet style is "    - w3"; level 3 of
// the quotes is "> > > w3".
const Nesting kNestings[] = {
    {"quotes", [](int level) { return QStringLiteral("> ").repeated(level) + QStringLiteral("w%1").arg(level); }},
    {"bullet lists", [](int level) { return QString(2 * (level - 1), u' ') + QStringLiteral("- w%1").arg(level); }},
    {"ordered lists", [](int level) { return QString(3 * (level - 1), u' ') + QStringLiteral("1. w%1").arg(level); }},
    {"task lists", [](int level) { return QString(2 * (level - 1), u' ') + QStringLiteral("- [ ] w%1").arg(level); }},
};

// Joins levels 1 to `depth` with line feeds and no trailing one; a depth of 0 gives an empty
// string.
QString nested(const Nesting& nesting, int depth)
{
    QStringList lines;
    for (int level = 1; level <= depth; ++level)
        lines.append(nesting.line(level));
    return lines.join(u'\n');
}

// A header row, its delimiter row and one body row of `cells` cells each.
QString tableOf(int cells)
{
    // tableOf(2) gives "|h|h|\n|-|-|\n|b|b|\n".
    return QStringLiteral("|h").repeated(cells) + QStringLiteral("|\n") + QStringLiteral("|-").repeated(cells)
        + QStringLiteral("|\n") + QStringLiteral("|b").repeated(cells) + QStringLiteral("|\n");
}

// The table extension spends time in the square of a row's cells: a row wider than any screen stays
// text, with every bar of it, wherever it stands, and the rest of the answer keeps its form.
TEST(WideRows, ARowWithMoreCellsThanTheLimitStaysText)
{
    // A row of exactly the limit is still a table, so the limit is inclusive.
    const int most = ParsedMarkdown::maximumCells;
    EXPECT_TRUE(markdownToHtml(tableOf(most)).contains(QStringLiteral("<table")));

    // Emphasis before the wide table and a narrow table after it show that the text around the
    // wide row still parses normally.
    const QString wide = QStringLiteral("Before *this*.\n\n") + tableOf(40'000)
        + QStringLiteral("\n| a | b |\n|---|---|\n| c | d |\n");
    const QString html = markdownToHtml(wide);
    EXPECT_EQ(html.count(QStringLiteral("<table")), 1) << "the narrow table after it only";
    EXPECT_TRUE(html.contains(QStringLiteral("<em>this</em>")));
    const QString plain = MarkdownConversion::plainText(wide);
    // The plain text must keep the whole header row, all 40,000 cells and the closing bar.
    EXPECT_TRUE(plain.contains(QStringLiteral("|h").repeated(40'000) + QStringLiteral("|"))) << "every bar kept";

    // Bars that stand in a body row under a narrow header, and ones a backslash escapes already.
    const QString bodyRow = QStringLiteral("| a | b |\n|---|---|\n") + QStringLiteral("|x").repeated(40'000)
        + QStringLiteral("|\n");
    // Here only the body row is wide, and its bars must also survive into the plain text. The
    // escaped bar below shows that an escape is still removed as usual.
    EXPECT_TRUE(MarkdownConversion::plainText(bodyRow).contains(QStringLiteral("|x").repeated(40'000)));
    EXPECT_EQ(MarkdownConversion::plainText(QStringLiteral("a \\| b")), QStringLiteral("a | b"));
}

TEST(DepthCut, NestingDeeperThanTheLimitIsLaidFlatWithItsTextKept)
{
    // For each way of nesting, a depth at the limit renders exactly at the limit, which shows the
    // cut does not fall short of it. Three times the limit still renders no deeper than the limit,
    // and every word survives in order in all three outputs and in the view.
    for (const Nesting& nesting : kNestings) {
        SCOPED_TRACE(nesting.name);
        const QString shallow = nested(nesting, ParsedMarkdown::maximumNesting);
        EXPECT_EQ(deepestNesting(markdownToHtml(shallow)), ParsedMarkdown::maximumNesting);

        const QString deep = nested(nesting, kDeep);
        EXPECT_EQ(deepestNesting(markdownToHtml(deep)), ParsedMarkdown::maximumNesting);
        EXPECT_TRUE(holdsWordsInOrder(MarkdownConversion::plainText(deep), kDeep));
        EXPECT_TRUE(holdsWordsInOrder(MarkdownConversion::commonMark(deep), kDeep));
        MarkdownView view;
        view.setMarkdown(deep);
        EXPECT_TRUE(holdsWordsInOrder(view.document()->toPlainText(), kDeep));
    }
}

// The second paragraph is indented two spaces per marker, the content column of the innermost
// item, so it continues that deepest item. The regex needs whitespace between w1 and w2.
TEST(DepthCut, FlatTextKeepsItsParagraphsApart)
{
    // Several paragraphs end up in one item of a tight list: they must not run into each other.
    const QString deep = QStringLiteral("- ").repeated(kDeep) + QStringLiteral("w1\n\n") + QString(2 * kDeep, u' ')
        + QStringLiteral("w2");
    MarkdownView view;
    view.setMarkdown(deep);
    EXPECT_TRUE(view.document()->toPlainText().contains(QRegularExpression(QStringLiteral("w1\\s+w2"))))
        << view.document()->toPlainText().toStdString();
}

TEST(DepthCut, MixedQuotesAndListsTenThousandDeepKeepTheirWord)
{
    // Each "> - " adds a quote and a list, so this is 20,000 alternating levels above one word.
    const QString deep = QStringLiteral("> - ").repeated(10'000) + QStringLiteral("w1");
    EXPECT_EQ(deepestNesting(markdownToHtml(deep)), ParsedMarkdown::maximumNesting);
    EXPECT_TRUE(holdsWordsInOrder(MarkdownConversion::plainText(deep), 1));
}

QString collapsed(QString text)
{
    // All whitespace is removed, so comparisons ignore the line breaks and spacing that cuts may
    // shift.
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Streams `answer` `piece` characters at a time, drawing each step, then ends it.
void stream(MarkdownView& view, const QString& answer, qsizetype piece)
{
    for (qsizetype n = piece; n < answer.size(); n += piece)
        view.streamMarkdown(answer.left(n), n > piece);
    do
        view.streamMarkdown(answer, true);
    while (view.rendersMore());
}

// Code blocks, each drawn as a box of lines that do not wrap.
int codeBlocks(const QTextDocument& document)
{
    // A code block counts when a non-wrapping block follows one that is not code, or has a top
    // margin that opens a new box. Code, code, paragraph, code gives 2: the second code line has
    // no margin and adds nothing. The bool adds as 0 or 1.
    int count = 0;
    bool inCode = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        count += format.nonBreakableLines() && (!inCode || format.topMargin() > 0);
        inCode = format.nonBreakableLines();
    }
    return count;
}

// The text of the whole rendering, in one piece however long.
QString wholeText(const QString& markdown)
{
    // Renders through markdownToHtml into a bare document, bypassing the view and its cutting, so
    // any length comes out in one piece.
    QTextDocument document;
    document.setHtml(markdownToHtml(markdown));
    return document.toPlainText();
}

TEST(LongBlocks, AFenceLongerThanTheTailIsCutWhileItStreamsAndWholeOnceItEnds)
{
    // The fence is ten lines short of longestWhole characters. Rendered whole it is one box;
    // streamed in 20-character pieces it is cut into several.
    const QString line = QStringLiteral("    int value = compute(value, 42); // ok\n");
    const QString answer = QStringLiteral("Intro.\n\n```cpp\n")
        + line.repeated(MarkdownView::longestWhole / line.size() - 10) + QStringLiteral("```\n\nAfter.");
    MarkdownView whole;
    whole.setMarkdown(answer);
    EXPECT_EQ(codeBlocks(*whole.document()), 1);

    MarkdownView streamed;
    stream(streamed, answer, 20);
    EXPECT_GT(codeBlocks(*streamed.document()), 1); // cut apart, each part still code
    // Cuts may move whitespace, so only the collapsed text must match while streaming. After a
    // single finishMarkdown call the HTML must match exactly.
    EXPECT_EQ(collapsed(streamed.document()->toPlainText()), collapsed(whole.document()->toPlainText()));
    streamed.finishMarkdown(answer);
    EXPECT_EQ(streamed.document()->toHtml(), whole.document()->toHtml());
}

TEST(LongBlocks, AFenceStillCutWhenTheAnswerEndsIsJoinedOnceItsPartsAreDrawn)
{
    // The paragraphs before the fence are at least two steps long, so one burst with the whole
    // answer stops before the fence. The assertion below checks this.
    QString answer;
    for (int i = 0; answer.size() < 2 * MarkdownView::longestStep; ++i)
        answer += QStringLiteral("Paragraph %1 with **bold** text.\n\n").arg(i);
    const QString line = QStringLiteral("    int value = compute(value, 42); // ok\n");
    answer += QStringLiteral("```cpp\n") + line.repeated(MarkdownView::longestWhole / line.size() - 20)
        + QStringLiteral("```\n\nAfter.");
    MarkdownView whole;
    whole.setMarkdown(answer);

    // The whole answer came in one burst and ended before the fence was reached.
    MarkdownView view;
    view.streamMarkdown(answer, false);
    ASSERT_EQ(codeBlocks(*view.document()), 0);
    view.finishMarkdown(answer);
    while (view.rendersMore())
        view.streamMarkdown(answer, true);

    EXPECT_EQ(codeBlocks(*view.document()), 1);
    EXPECT_EQ(collapsed(view.document()->toPlainText()), collapsed(whole.document()->toPlainText()));
}

// The HTML of `markdown` rendered whole in one document, as `view` would show it.
QString wholeHtml(const MarkdownView& view, const QString& markdown)
{
    // The scratch document copies the view's style sheet, font, text option and margin, so both
    // toHtml outputs carry the same defaults and differ only in content.
    QTextDocument document;
    document.setDefaultStyleSheet(view.document()->defaultStyleSheet());
    document.setDefaultFont(view.document()->defaultFont());
    document.setDefaultTextOption(view.document()->defaultTextOption());
    document.setDocumentMargin(view.document()->documentMargin());
    document.setHtml(markdownToHtml(markdown));
    return document.toHtml();
}

// Too long to render again in one step, the parts of a code block are joined where they stand, a step
// at a time, the whole text shown at every step, and the block ends as its whole rendering.
TEST(LongBlocks, AFenceLongerThanWhatIsRenderedWholeIsJoinedAStepAtATimeOnceTheAnswerEnds)
{
    // The fence is three times longestJoin and follows about longestWhole characters of
    // paragraphs, too much to re-render whole in one step.
    const QString line = QStringLiteral("    int value = compute(value, 42); // ok\n");
    const qsizetype size = 3 * MarkdownView::longestJoin;
    const QString paragraph = QStringLiteral("Some **words** before the code.\n\n");
    const QString answer = paragraph.repeated(MarkdownView::longestWhole / paragraph.size())
        + QStringLiteral("```cpp\n") + line.repeated(size / line.size()) + QStringLiteral("```\n\nAfter it.");
    MarkdownView view;
    stream(view, answer, 64);
    EXPECT_GT(codeBlocks(*view.document()), 1) << "cut while it streams";
    const QString shown = collapsed(view.document()->toPlainText());
    view.finishMarkdown(answer);
    int steps = 0;
    // Before each step, the collapsed text must equal what was shown when streaming ended, so
    // joining never hides or repeats text.
    for (; view.rendersMore(); ++steps) {
        ASSERT_EQ(collapsed(view.document()->toPlainText()), shown) << "all of it shown at step " << steps;
        view.streamMarkdown(answer, true);
    }
    EXPECT_GE(steps, 2) << "joined a step at a time";
    EXPECT_EQ(codeBlocks(*view.document()), 1);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing both large documents, as
    // EXPECT_EQ would.
    EXPECT_TRUE(view.document()->toHtml() == wholeHtml(view, answer));
}

// The document `view` ends with once `answer`, streamed into it, has ended and every step is drawn.
QString endedHtml(MarkdownView& view, const QString& answer)
{
    // Ending, then stepping until nothing is left to render, gives the final document.
    view.finishMarkdown(answer);
    while (view.rendersMore())
        view.streamMarkdown(answer, true);
    return view.document()->toHtml();
}

// However a code block was cut while it streamed (before a line, through a line where it may wrap,
// before an empty line, with other line ends, left open), its parts joined are its whole rendering.
TEST(LongBlocks, ACodeBlockCutAnywhereEndsAsItsWholeRendering)
{
    const QString line = QStringLiteral("    total += weight(i) * 2;\n");
    const QString longLine = QStringLiteral("word ").repeated(1000) + QStringLiteral("\n");
    // The cases cut between lines, inside long lines of words, before blank lines, with CRLF line
    // ends, across two separate fences, and in a fence never closed.
    const std::pair<const char*, QString> answers[] = {
        {"cut before lines",
         QStringLiteral("Here is the code:\n\n```cpp\n") + line.repeated(1400) + QStringLiteral("```\n\nThat is all.")},
        {"cut through lines", QStringLiteral("```\n") + longLine.repeated(10) + QStringLiteral("```\n\nAfter.")},
        {"cut before empty lines",
         QStringLiteral("Code:\n\n~~~\n") + QStringLiteral("    a = 1;\n\n").repeated(3000) + QStringLiteral("~~~\n")},
        {"carriage returns",
         QStringLiteral("Intro\r\n\r\n```python\r\n") + QStringLiteral("x = 1\r\n").repeated(5000)
             + QStringLiteral("```\r\n")},
        {"two blocks",
         QStringLiteral("```\n") + line.repeated(1000) + QStringLiteral("```\n\ntext\n\n```\n") + line.repeated(1000)
             + QStringLiteral("```\n")},
        {"left open", QStringLiteral("```\n") + line.repeated(1000)},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        MarkdownView view;
        stream(view, answer, 64);
        // This assertion makes sure each case really was cut, so the final equality has parts to
        // join.
        ASSERT_GT(codeBlocks(*view.document()), 1) << "cut while it streams";
        EXPECT_TRUE(endedHtml(view, answer) == wholeHtml(view, answer));
    }
}

// However a block of raw HTML was cut while it streamed (before a line, through a line), its parts joined
// are its whole rendering: one paragraph of its lines, with no gap between them.
TEST(LongBlocks, ARawHtmlBlockCutAnywhereEndsAsItsWholeRendering)
{
    const QString line = QStringLiteral("  <li>total += weight(i) * 2;</li>\n");
    const QString longLine = QStringLiteral("word ").repeated(1000) + QStringLiteral("\n");
    // These are the same cut shapes for raw HTML blocks: pre, comments, div, table, CRLF and an
    // unclosed pre.
    const std::pair<const char*, QString> answers[] = {
        {"pre cut before lines",
         QStringLiteral("Here is the markup:\n\n<pre>\n") + line.repeated(1200)
             + QStringLiteral("</pre>\n\nThat is all.")},
        {"pre cut through lines",
         QStringLiteral("<pre>\n") + longLine.repeated(10) + QStringLiteral("</pre>\n\nAfter.")},
        {"comment cut before lines",
         QStringLiteral("Intro.\n\n<!--\n") + line.repeated(1200) + QStringLiteral("-->\n\nAfter.")},
        {"comment cut through lines", QStringLiteral("<!-- ") + longLine.repeated(10) + QStringLiteral("-->\n")},
        {"div cut before lines",
         QStringLiteral("Intro.\n\n<div>\n") + QStringLiteral("- item *one*\n").repeated(3000)
             + QStringLiteral("</div>\n\nAfter.")},
        {"div cut through lines", QStringLiteral("<div>\n") + longLine.repeated(10) + QStringLiteral("</div>\n")},
        {"comment cut before empty lines",
         QStringLiteral("<!--\n") + QStringLiteral("note *this*\n\n").repeated(3000) + QStringLiteral("-->\n")},
        {"carriage returns",
         QStringLiteral("Intro\r\n\r\n<pre>\r\n") + QStringLiteral("x = 1\r\n").repeated(5000)
             + QStringLiteral("</pre>\r\n")},
        {"two blocks",
         QStringLiteral("<table>\n") + line.repeated(1000) + QStringLiteral("</table>\n\ntext\n\n<!--\n")
             + line.repeated(1000) + QStringLiteral("-->\n")},
        {"left open", QStringLiteral("<pre>\n") + line.repeated(1000)},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        MarkdownView view;
        stream(view, answer, 64);
        // Differing from the whole rendering while streaming shows this case was cut.
        ASSERT_NE(view.document()->toHtml(), wholeHtml(view, answer)) << "cut while it streams";
        EXPECT_TRUE(endedHtml(view, answer) == wholeHtml(view, answer));
    }
}

// Raw HTML that runs to its end marker is shown as its text: while it streams, the line that opens it
// again after each cut is read, not shown.
TEST(LongBlocks, RawHtmlLongerThanTheTailShowsItsOpeningOnceWhileItStreams)
{
    // None of these four blocks ends at a blank line, so the blank line after each code line keeps
    // them open until their end marker.
    const std::pair<const char*, const char*> blocks[] = {
        {"<!--", "-->"}, {"<script>", "</script>"}, {"<pre>", "</pre>"}, {"<![CDATA[", "]]>"}};
    const QString line = QStringLiteral("  let value = compute(value, 42); // ok\n\n");
    for (const auto& [opening, end] : blocks) {
        SCOPED_TRACE(opening);
        // The block is about three times longestTail long, so it is cut and opened again several
        // times while it streams.
        const QString answer = QStringLiteral("Intro.\n\n") + QString::fromUtf8(opening) + u'\n'
            + line.repeated(3 * MarkdownView::longestTail / line.size()) + QString::fromUtf8(end)
            + QStringLiteral("\n\nAfter.");
        MarkdownView whole;
        whole.setMarkdown(answer);
        ASSERT_EQ(whole.document()->toPlainText().count(QString::fromUtf8(opening)), 1);

        MarkdownView view;
        for (qsizetype n = 64; n < answer.size(); n += 64) {
            view.streamMarkdown(answer.left(n), n > 64);
            // After every 64-character piece, the opening may appear at most once, so a copy
            // inserted to reopen the block after a cut is never shown.
            ASSERT_LE(view.document()->toPlainText().count(QString::fromUtf8(opening)), 1) << "at " << n;
        }
        view.streamMarkdown(answer, true);
        EXPECT_EQ(view.document()->toPlainText().count(QString::fromUtf8(opening)), 1);
        EXPECT_EQ(collapsed(view.document()->toPlainText()), collapsed(whole.document()->toPlainText()));
        view.finishMarkdown(answer);
        // After finishMarkdown the text must match exactly, whitespace included, not only
        // collapsed.
        EXPECT_EQ(view.document()->toPlainText(), whole.document()->toPlainText());
    }
}

TEST(LongBlocks, BlocksBeyondWhatIsRenderedWholeKeepTheirText)
{
    const QString line = QStringLiteral("    int value = compute(value, 42); // ok\n");
    const QString words = QStringLiteral("the quick brown fox jumps over the lazy dog ");
    // Each block is three times longestWhole, past what is ever rendered whole, so only the
    // collapsed text is compared, not the HTML.
    const qsizetype size = 3 * MarkdownView::longestWhole;
    const std::pair<const char*, QString> answers[] = {
        {"fence", QStringLiteral("```\n") + line.repeated(size / line.size()) + QStringLiteral("```")},
        {"fence of one long line", QStringLiteral("```\n") + QString(size, u'x') + QStringLiteral("\n```")},
        {"paragraph", words.repeated(size / words.size())},
        {"token", QString(size, u'a')},
        {"nested quotes", QStringLiteral("> ").repeated(size / 2) + QStringLiteral("x")},
        {"list items", QStringLiteral("- item\n").repeated(size / 7)},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        MarkdownView view;
        stream(view, answer, 64);
        view.finishMarkdown(answer);
        while (view.rendersMore())
            view.streamMarkdown(answer, true);
        EXPECT_EQ(collapsed(view.document()->toPlainText()), collapsed(wholeText(answer)));
    }
}

TEST(LongBlocks, ABurstIsDrawnAStepAtATimeAndEndsAsTheWholeRendering)
{
    QString answer;
    // The answer is at least ten times longestStep, and it arrives in one call with false.
    for (int i = 0; answer.size() < 10 * MarkdownView::longestStep; ++i)
        answer += QStringLiteral("Paragraph %1 with **bold** text.\n\n- item\n- item\n\n").arg(i);
    MarkdownView whole;
    whole.setMarkdown(answer);

    MarkdownView view;
    view.streamMarkdown(answer, false);
    // `steps` starts at 1 to count that first call. At least ten steps means each step drew no
    // more than about longestStep characters.
    int steps = 1;
    for (; view.rendersMore(); ++steps)
        view.streamMarkdown(answer, true);
    EXPECT_GE(steps, 10);
    EXPECT_EQ(view.document()->toHtml(), whole.document()->toHtml());
}

TEST(StreamCut, ALongBlockIsCutWhereItRendersBest)
{
    // No cut may leave more than 100 characters since the previous cut.
    constexpr qsizetype bound = 100;
    struct Case {
        const char* name;
        QString text;
        bool (*good)(const QString& text, const MarkdownStreamCut::Cut& cut);
    };
    const Case cases[] = {
        {"inside a fence, closed before the cut and opened again after it",
         QStringLiteral("```py\n") + QStringLiteral("x = 1\n").repeated(100),
         [](const QString& text, const MarkdownStreamCut::Cut& cut) {
             // The cut falls right after a line feed. The fence is closed before the cut with
             // "```" and reopened after it with its info string, "```py".
             return text[cut.position - 1] == u'\n' && cut.reopening == QStringLiteral("```py")
                 && cut.closing == QStringLiteral("```") && !cut.insideWord;
         }},
        {"before a line at the margin rather than an indented one",
         QStringLiteral("- item\n  more\n  more\n").repeated(40),
         [](const QString& text, const MarkdownStreamCut::Cut& cut) {
             // Cuts prefer the start of a new item at the margin over its indented continuation
             // lines.
             return text.mid(cut.position, 2) == QStringLiteral("- ");
         }},
        {"where a long line may wrap", QStringLiteral("word ").repeated(200),
         [](const QString& text, const MarkdownStreamCut::Cut& cut) {
             // In a long line of words, the cut falls right after a space, where the line may
             // wrap, and not inside a word.
             return text[cut.position - 1] == u' ' && !cut.insideWord;
         }},
        {"inside a word with no place to wrap", QString(1000, u'a'),
         [](const QString&, const MarkdownStreamCut::Cut& cut) { return cut.insideWord && cut.reopening.isEmpty(); }},
        {"inside raw HTML, which a blank line does not end, opened again after the cut",
         QStringLiteral("<!--\n") + QStringLiteral("note\n\n").repeated(50),
         [](const QString&, const MarkdownStreamCut::Cut& cut) {
             // A blank line does not end a comment, so it is reopened with "<!--" but gets no
             // closing text before the cut.
             return cut.reopening == QStringLiteral("<!--") && cut.closing.isEmpty();
         }},
        {"inside a block of markup, which runs on to a blank line, opened again after the cut",
         QStringLiteral("<div>\n") + QStringLiteral("- note\n").repeated(50),
         [](const QString&, const MarkdownStreamCut::Cut& cut) {
             // A div block runs until a blank line, and there is none here, so it is reopened with
             // "<div>" and gets no closing text.
             return cut.reopening == QStringLiteral("<div>") && cut.closing.isEmpty();
         }},
        {"inside the line that opens raw HTML, opened again after the cut",
         QStringLiteral("<!-- ") + QStringLiteral("word ").repeated(200),
         [](const QString&, const MarkdownStreamCut::Cut& cut) { return cut.reopening == QStringLiteral("<!--"); }},
        {"never between the halves of a surrogate pair", QStringLiteral("\U0001F600").repeated(500),
         [](const QString& text, const MarkdownStreamCut::Cut& cut) { return !text[cut.position].isLowSurrogate(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarkdownStreamCut cut(bound);
        // Feeds growing prefixes seven characters apart, then the whole text, as a stream would.
        for (qsizetype n = 7; n < c.text.size(); n += 7) // in pieces, as it streams
            cut.advance(QStringView(c.text).left(n));
        cut.advance(c.text);
        const auto& cuts = cut.cuts();
        ASSERT_GT(cuts.size(), 2u);
        // The checks start at the second cut; the first one is not held to these rules.
        for (size_t i = 1; i < cuts.size(); ++i) {
            EXPECT_TRUE(cuts[i].forced);
            EXPECT_LE(cuts[i].position - cuts[i - 1].position, bound);
            EXPECT_TRUE(c.good(c.text, cuts[i])) << "cut at " << cuts[i].position;
        }
        // The text left after the last cut must also fit within the bound.
        EXPECT_LE(c.text.size() - cuts.back().position, bound);
    }
}

} // namespace
