// Any answer converts, renders and is cut while it streams: quotes and lists stay within the nesting
// kept, no markup of the answer's own reaches the display, the cuts are the same however the text
// arrives, no part runs past the bound, and the parts between natural cuts render, one after the
// other, exactly as the whole.
#include "FuzzCheck.h"

#include "markdown/MarkdownConversion.h"
#include "markdown/MarkdownHtml.h"
#include "markdown/MarkdownStreamCut.h"
#include "markdown/cmark/ParsedMarkdown.h"
#include "support/HtmlNesting.h"

#include <QRegularExpression>
#include <QStringList>

#include <vector>

namespace {

constexpr qsizetype kBound = 64;

std::vector<qsizetype> naturalCuts(const MarkdownStreamCut& cut)
{
    std::vector<qsizetype> positions;
    for (const MarkdownStreamCut::Cut& c : cut.cuts()) {
        if (!c.forced)
            positions.push_back(c.position);
    }
    return positions;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = 1 + data[0] % 32;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QString html = markdownToHtml(text);
    FUZZ_CHECK(deepestNesting(html) <= ParsedMarkdown::maximumNesting);
    // The answer's own markup is shown as text: every tag is one the renderer writes for Markdown.
    static const QRegularExpression foreignTag(QStringLiteral(
        R"(<(?!/?(?:p|h[1-6]|ul|ol|li|blockquote|pre|code|hr|br|em|strong|s|a|table|thead|tbody|tr|th|td)[\s/>]))"));
    FUZZ_CHECK(!html.contains(foreignTag));
    (void)MarkdownConversion::plainText(text);
    (void)MarkdownConversion::commonMark(text);

    MarkdownStreamCut whole(kBound);
    whole.advance(text);
    MarkdownStreamCut streamed(kBound);
    for (qsizetype n = piece; n < text.size(); n += piece)
        streamed.advance(QStringView(text).left(n));
    streamed.advance(text);
    MarkdownStreamCut unbounded(std::numeric_limits<qsizetype>::max());
    unbounded.advance(text);

    const auto& cuts = streamed.cuts();
    FUZZ_CHECK(cuts.front().position == 0);
    for (size_t i = 1; i < cuts.size(); ++i) {
        FUZZ_CHECK(cuts[i].position > cuts[i - 1].position);
        FUZZ_CHECK(cuts[i].position - cuts[i - 1].position <= kBound);
        FUZZ_CHECK(cuts[i].position == text.size() || !text[cuts[i].position].isLowSurrogate());
    }
    FUZZ_CHECK(text.size() - cuts.back().position <= kBound);
    const std::vector<qsizetype> natural = naturalCuts(unbounded);
    FUZZ_CHECK(naturalCuts(whole) == natural);
    FUZZ_CHECK(naturalCuts(streamed) == natural);

    // The cut follows top-level blocks; it does not follow the insides of lists, of indented blocks or
    // of raw HTML that a blank line ends, and a link reference definition reaches across cuts by design.
    // An answer is rendered again whole when it ends (up to MarkdownView::longestWhole) for them.
    static const QRegularExpression outsideTheCut(QStringLiteral(R"(]:|<|^[ \t]|^([-+*]|\d+[.)])([ \t]|$))"),
                                                  QRegularExpression::MultilineOption);
    if (text.contains(outsideTheCut))
        return 0;
    QStringList parts;
    for (size_t i = 0; i < natural.size(); ++i) {
        const qsizetype end = i + 1 < natural.size() ? natural[i + 1] : text.size();
        const QString part = markdownToHtml(text.sliced(natural[i], end - natural[i]));
        if (!part.isEmpty())
            parts.append(part);
    }
    FUZZ_CHECK(parts.join(QLatin1Char('\n')) == html);
    return 0;
}
