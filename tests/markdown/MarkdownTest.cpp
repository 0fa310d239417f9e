/*
 * Tests the Markdown layer in three ways: markdownToHtml's HTML for the text browser, the
 * rich-text document MarkdownView builds when given a whole text or a text streamed in pieces, and
 * the cut positions MarkdownStreamCut picks; a last test checks isRightToLeftText. Most tests are
 * tables of cases run through one loop, and each failure prints the input that caused it. The
 * streaming tests render the same answer whole and piece by piece, then compare the two documents
 * block by block through describe. A difference in heading level, list style, margins, weight or
 * table membership therefore shows up as a text diff.
 */
#include "markdown/MarkdownHtml.h"
#include "markdown/MarkdownStreamCut.h"
#include "markdown/MarkdownView.h"
#include "shared/TextDirection.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

namespace {

// Each case lists fragments the HTML must contain and fragments it must not. The absent lists
// require strikethrough as <s> rather than <del>, and task boxes as the characters U+2610 and
// U+2611 rather than input elements. They also require raw tags, javascript targets and images to
// leave only their text behind.
TEST(MarkdownHtml, RendersTheFiveExtensionsForTheTextBrowser)
{
    struct Case {
        const char* markdown;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"# Title\n\n## Sub", {"<h1>Title</h1>", "<h2>Sub</h2>"}, {}},
        {"- one\n- two\n\n1. first", {"<ul>", "<li>one</li>", "<ol>"}, {}},
        {"| a | b |\n|---|:-:|\n| 1 | 2 |",
         {R"(<table border="1" cellspacing="0" cellpadding="4">)", "<th>a</th>", "<td align=\"center\">2</td>"},
         {}},
        {"```cpp\nint x = 1 < 2;\n```", {"<pre><code class=\"language-cpp\">int x = 1 &lt; 2;\n</code></pre>"}, {}},
        {"~~gone~~ kept", {"<s>gone</s> kept"}, {"<del>"}},
        {"- [ ] todo\n- [x] done", {"<li>\u2610 todo</li>", "<li>\u2611 done</li>"}, {"<input"}},
        {"see www.example.com", {"<a href=\"http://www.example.com\">www.example.com</a>"}, {}},
        {"<script>alert(1)</script>\n\ntext <b>bold</b> <iframe src=x>", {"bold"}, {"<script", "<b>", "<iframe"}},
        {"[click](javascript:alert(1))", {"<a href=\"\">click</a>"}, {"javascript"}},
        {"<a href=\"javascript:alert(1)\">click</a> and\n\n<a href=\"https://example.com\">block</a>",
         {"click", "block"},
         {"<a "}},
        {"![secret picture](/etc/passwd \"t\")", {"secret picture"}, {"<img", "/etc/passwd"}},
    };
    // Fragments are matched with contains rather than equality, so the markup wrapped around them
    // may change without breaking a case.
    for (const Case& c : cases) {
        const QString html = markdownToHtml(QString::fromUtf8(c.markdown));
        for (const QString& fragment : c.present)
            EXPECT_TRUE(html.contains(fragment)) << c.markdown << "\n→ " << html.toStdString();
        for (const QString& fragment : c.absent)
            EXPECT_FALSE(html.contains(fragment)) << c.markdown << "\n→ " << html.toStdString();
    }
}

// Reads the formats of the view's QTextDocument rather than its HTML, since the view renders rich
// text directly.
TEST(MarkdownView, ShowsStrikeThroughTablesAndTaskListsAsRichText)
{
    MarkdownView view;
    view.setMarkdown(QStringLiteral(
        "# Head\n\n~~old~~ new\n\n- [x] done\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n<script>alert(1)</script>"));
    const QTextDocument& doc = *view.document();

    // The heading is the first block, so its block format must carry level 1.
    EXPECT_EQ(doc.begin().blockFormat().headingLevel(), 1);
    bool struck = false;
    // A range counts only if its struck text is exactly "old", so a strikeout that also covered
    // "new" would fail the check.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.textFormats()) {
            if (range.format.fontStrikeOut())
                struck |= block.text().mid(range.start, range.length) == QLatin1String("old");
        }
    }
    EXPECT_TRUE(struck);
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("\u2611 done")));
    bool hasTable = false;
    // Only direct children of the root frame are checked; a table shows as a QTextTable frame
    // there.
    for (QTextFrame* frame : doc.rootFrame()->childFrames())
        hasTable |= qobject_cast<QTextTable*>(frame) != nullptr;
    EXPECT_TRUE(hasTable);
    // Unlike markdownToHtml, which drops the script element, the view keeps the raw HTML as
    // visible text.
    EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("<script>alert(1)</script>")));
}

// The text a view shows, its lines broken by line feeds however the document breaks them.
QString shownText(const MarkdownView& view)
{
    // toPlainText keeps U+2028 where the document breaks a line inside one block; turning it into
    // '\n' lets cases compare against plain line feeds.
    return view.document()->toPlainText().replace(QChar::LineSeparator, u'\n');
}

// An answer's raw HTML is words it wrote (generics, a key name, a note to itself, a snippet of markup):
// the view shows them as written, wherever they stand, and runs, links or formats none of them.
TEST(MarkdownView, ShowsRawHtmlAsTheTextItIs)
{
    struct Case {
        const char* markdown;
        const char* shown;
    };
    // Each case gives the Markdown and a piece of text the view must show. Markdown syntax such as
    // '#', '>', list markers and link brackets disappears, but HTML tags stay as written. A blank
    // line between blocks shows as one line feed, as "<!-- a note -->\n\nText." shows "<!-- a note
    // -->\nText.". The comment spanning several lines keeps its inner blank line because it is one
    // raw HTML block, and the CRLF case shows '\r' removed.
    const Case cases[] = {
        {"Use List<String> here and Map<K, V> there.", "Use List<String> here and Map<K, V> there."},
        {"Press <kbd>Enter</kbd> to send.", "Press <kbd>Enter</kbd> to send."},
        {"Before <!-- a note --> after.", "Before <!-- a note --> after."},
        {"<!-- a note -->\n\nText.", "<!-- a note -->\nText."},
        {"<!--\na note\n\nover lines\n-->", "<!--\na note\n\nover lines\n-->"},
        {"<div class=\"box\">\n  <p>Hi</p>\n</div>\n\nAfter.", "<div class=\"box\">\n  <p>Hi</p>\n</div>\nAfter."},
        {"<script>alert(1)</script>", "<script>alert(1)</script>"},
        {"<b>bold</b> and <a href=\"https://example.com\">a link</a>",
         "<b>bold</b> and <a href=\"https://example.com\">a link</a>"},
        {"<img src=\"/etc/passwd\">", "<img src=\"/etc/passwd\">"},
        {"# Version <small>2</small>", "Version <small>2</small>"},
        {"> Quoted <T> type", "Quoted <T> type"},
        {"- item <em>one</em>\n\n  <div>in the item</div>", "item <em>one</em>\n<div>in the item</div>"},
        {"| a | b |\n|---|---|\n| x<br>y | <T> |", "x<br>y"},
        {"[see <b>this</b>](https://example.com)", "see <b>this</b>"},
        {"<div>\r\n<p>crlf</p>\r\n</div>", "<div>\n<p>crlf</p>\n</div>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markdown);
        MarkdownView view;
        view.setMarkdown(QString::fromUtf8(c.markdown));
        EXPECT_TRUE(shownText(view).contains(QString::fromUtf8(c.shown))) << shownText(view).toStdString();
        // No case may leave an image element in the view's HTML, not even the one whose input is
        // an img tag.
        EXPECT_FALSE(view.toHtml().contains(QStringLiteral("<img")));
    }

    // A link written in markup is not a link; one written in Markdown still is.
    MarkdownView view;
    // Both links stand in one paragraph, so the test separates them by their targets: the raw
    // anchor's href must be gone while the Markdown link's href stays.
    view.setMarkdown(QStringLiteral("<a href=\"https://example.com/raw\">raw</a> [md](https://example.com/md)"));
    EXPECT_FALSE(view.toHtml().contains(QStringLiteral("href=\"https://example.com/raw\"")));
    EXPECT_TRUE(view.toHtml().contains(QStringLiteral("href=\"https://example.com/md\"")));
}

// A line of markup too long for the view wraps like any paragraph: none of its words is cut off.
TEST(MarkdownView, ALongLineOfMarkupWraps)
{
    MarkdownView view;
    // The width bounds the layout; an idealWidth of at most 300 means no line of the 60 repeats
    // was laid out wider than the view.
    view.setTextWidth(300);
    view.setMarkdown(QStringLiteral("<p>") + QStringLiteral("many words ").repeated(60) + QStringLiteral("</p>"));
    EXPECT_LE(view.document()->idealWidth(), 300);
    EXPECT_TRUE(shownText(view).startsWith(QStringLiteral("<p>many words")));
}

// Each case feeds its whole text in one advance call and checks the last cut, a character offset
// where a block starts that later text cannot change. A cut at 0 means nothing after the start was
// safe.
TEST(MarkdownStreamCut, CutsOnlyBeforeBlocksThatCannotChangeWhatCameBefore)
{
    struct Case {
        const char* markdown;
        int cut; // the position of the last cut
    };
    // "Para one.\n\n" is 11 characters, so the second paragraph starts at 11 and adding "Para
    // two.\n\n" puts the heading at 22. The first case cuts at 11 even though "Para two" is
    // unfinished. The third case has no cut at 11, because nothing yet follows its blank line. In
    // the fence case, 4+2+1+2+4+1 characters put "z" at 14.
    const Case cases[] = {
        {"Para one.\n\nPara two", 11},
        {"Para one.\n\nPara two.\n\n# Head", 22},
        {"Para one.\n\n", 0}, // the next block is not known yet
        {"- a\n\n- b", 0},    // a later item would loosen the list
        {"1. a\n\n2. b", 0},
        {"- a\n\n  continued", 0},         // indented content continues the item
        {"```\nx\n\ny\n```\n\nz", 14},     // never inside a fence
        {"~~~~\n```\n\nq\n~~~~\n\nz", 18}, // a shorter or different fence does not close it
        {"```x```\n\nz", 9},               // inline code, not a fence
        {"    code\n\nmore", 10},
        {"<!--\n\nx\n-->\n\nz", 13}, // raw HTML runs to its end marker, blank lines and all
        {"<SCRIPT>\n\nx</script> y\n\nz", 24},
        {"<div>\n\nz", 7}, // other HTML ends at the blank line
    };
    for (const Case& c : cases) {
        // A fresh cutter for each case, so cuts found in one input cannot carry into the next.
        MarkdownStreamCut cut(1000);
        cut.advance(QString::fromUtf8(c.markdown));
        // The cases expecting 0 rely on a cut at position 0 being listed even when no later one
        // exists.
        EXPECT_EQ(cut.cuts().back().position, c.cut) << c.markdown;
    }
}

// Builds one line per block holding its text, heading level, list style (0 outside a list), top
// and bottom margins, font weight and whether it lies in a table. Comparing these strings gives a
// readable diff whenever two renderings differ in any of those properties.
QString describe(const QTextDocument& doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat format = b.blockFormat();
        out += QStringLiteral("[%1 h%2 list%3 margins %4/%5 weight %6 table %7]\n")
                   .arg(b.text())
                   .arg(format.headingLevel())
                   .arg(b.textList() ? int(b.textList()->format().style()) : 0)
                   .arg(format.topMargin())
                   .arg(format.bottomMargin())
                   .arg(b.charFormat().fontWeight())
                   .arg(QTextCursor(b).currentTable() != nullptr);
    }
    return out;
}

TEST(MarkdownView, StreamingInPiecesEndsAsTheWholeRendering)
{
    // The answer mixes every kind of block the cutter must handle: a loose ordered list, a fence
    // with a blank line inside, a table, a quote, right-to-left text, indented code and a thematic
    // break.
    const QString answer = QStringLiteral(
        "# Title\n\nSome **bold** and `code`.\n\n- a\n- b\n\nAfter the list.\n\n1. one\n\n2. two\n\n"
        "```cpp\nint x;\n\nint y;\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n> quoted\n\nالعربية text\n\n"
        "    indented code\n\n---\n\nEnd with ~~strike~~.\n");
    MarkdownView whole;
    whole.resize(500, 100);
    whole.setMarkdown(answer);
    // Steps of 1, 3, 7 and 64 characters cut the text at different offsets, so fences, table rows
    // and list items get split at many points.
    for (const int step : {1, 3, 7, 64}) {
        MarkdownView streamed;
        streamed.resize(500, 100);
        // The flag is false only on the first call and true after it. The loop stops short of the
        // full length, and the whole text is given last.
        for (qsizetype n = step; n < answer.size(); n += step)
            streamed.streamMarkdown(answer.left(n), n > step);
        streamed.streamMarkdown(answer, true);
        EXPECT_EQ(describe(*streamed.document()).toStdString(), describe(*whole.document()).toStdString())
            << "step " << step;
        // Equal size hints show that the laid-out height matches as well, not only the block
        // formats.
        EXPECT_EQ(streamed.sizeHint().height(), whole.sizeHint().height()) << "step " << step;
    }
}

TEST(MarkdownView, AnAnswerRenderedWholeAtItsEndStaysWholeWhenDrawnAgain)
{
    // The pop-up draws its last answer again on later frames (a scroll bar coming or going).
    const QString answer = QStringLiteral("See [the docs][d].\n\n[d]: https://example.com/docs\n\nMore text.");
    MarkdownView view;
    // Streams the text as new, finishes it, then streams the same text again as a continuation.
    // That last call must keep the finished rendering, with the link resolved and the definition
    // line hidden.
    view.streamMarkdown(answer, false);
    view.finishMarkdown(answer);
    view.streamMarkdown(answer, true);
    EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("See the docs.\nMore text."));
    EXPECT_TRUE(view.toHtml().contains(QStringLiteral("href=\"https://example.com/docs\"")));

    // Text appended after the finished rendering must still resolve [more][d] against the earlier
    // definition.
    const QString longer = answer + QStringLiteral(" And [more][d].");
    view.streamMarkdown(longer, true);
    EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("See the docs.\nMore text. And more."));
}

TEST(MarkdownView, AReplacedTextIsRenderedFromItsStart)
{
    MarkdownView view;
    view.streamMarkdown(QStringLiteral("First answer.\n\nSecond para"), false);
    // Passing false discards the earlier document, so "Other" is rendered alone rather than
    // appended to the first answer.
    view.streamMarkdown(QStringLiteral("Other"), false);
    EXPECT_EQ(view.document()->toPlainText(), QStringLiteral("Other"));
}

TEST(TextDirection, OneArabicOrHebrewLetterMakesTheTextRightToLeft)
{
    // The cases probe range edges. U+FB21 must stay left-to-right while U+0800 and U+08FF count as
    // right-to-left. An empty string and a character outside the Basic Multilingual Plane must
    // also give false.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("Hello \u05E9\u05DC\u05D5\u05DD"), true}, // Hebrew word in English
        {QStringLiteral("\u0645\u0631\u062D\u0628\u0627"), true}, // Arabic
        {QStringLiteral("\u0750"), true},                         // Arabic Supplement
        {QStringLiteral("\u08A0"), true},                         // Arabic Extended-A
        {QStringLiteral("\uFB50"), true},                         // Presentation Forms-A
        {QStringLiteral("\uFEFF"), true},                         // end of Presentation Forms-B
        {QStringLiteral("\uFB21"), false},                        // Hebrew presentation form: outside the ranges
        {QStringLiteral("\u0800\u08FF"), true},
        {QStringLiteral("Hello world"), false},
        {QString(), false},
        {QStringLiteral("\U0001F600 emoji"), false},
    };
    for (const auto& [text, rightToLeft] : cases)
        EXPECT_EQ(isRightToLeftText(text), rightToLeft) << text.toStdString();
}

} // namespace
