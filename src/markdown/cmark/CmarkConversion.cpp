/*
 * Converts Markdown to plain text and to CommonMark, each through a ParsedMarkdown of it, and
 * returns an empty string for empty input without parsing. The CommonMark path copies cmark's
 * output into a QString, frees cmark's buffer with its allocator and drops one trailing newline.
 */
#include "markdown/MarkdownConversion.h"
#include "markdown/cmark/MarkdownPlainText.h"
#include "markdown/cmark/ParsedMarkdown.h"

#include <cmark-gfm.h>

namespace MarkdownConversion {

namespace {

using Renderer = char* (*)(cmark_node*, int options, int width);

QString render(const QString& markdown, Renderer renderer)
{
    if (markdown.isEmpty())
        return {};
    const ParsedMarkdown parsed(markdown);
    // A width of 0 lets cmark's CommonMark renderer keep lines unwrapped.
    char* rendered = renderer(parsed.document(), ParsedMarkdown::options(), 0);
    QString text = QString::fromUtf8(rendered);
    cmark_get_default_mem_allocator()->free(rendered);
    // Only one final newline is removed, so blank lines inside the text stay.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

QString plainText(const QString& markdown)
{
    if (markdown.isEmpty())
        return {};
    const ParsedMarkdown parsed(markdown);
    // The UTF-8 source goes along so written bullets and link labels can be read back.
    return markdownPlainText(parsed.document(), markdown.toUtf8());
}

QString commonMark(const QString& markdown)
{
    return render(markdown, cmark_render_commonmark);
}

} // namespace MarkdownConversion
