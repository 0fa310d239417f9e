#include "markdown/MarkdownHtml.h"

#include "markdown/cmark/ParsedMarkdown.h"

#include <QRegularExpression>

#include <cmark-gfm.h>

#include <vector>

namespace {

// Raw HTML in an answer is words it wrote ("List<String>", "<kbd>Enter</kbd>", a snippet of markup):
// each piece becomes text, which the renderer escapes. A block of it becomes a paragraph that keeps its
// line breaks and, unlike code, wraps its long lines.
void showRawHtmlAsText(cmark_node* document)
{
    std::vector<cmark_node*> raw;
    cmark_iter* iter = cmark_iter_new(document);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_HTML_INLINE || type == CMARK_NODE_HTML_BLOCK)
            raw.push_back(node);
    }
    cmark_iter_free(iter);
    for (cmark_node* node : raw) {
        QByteArray literal = cmark_node_get_literal(node);
        cmark_node* text = cmark_node_new(CMARK_NODE_TEXT);
        cmark_node* replacement = text;
        if (cmark_node_get_type(node) == CMARK_NODE_HTML_BLOCK) {
            if (literal.endsWith('\n'))
                literal.chop(1);
            replacement = cmark_node_new(CMARK_NODE_CUSTOM_BLOCK);
            cmark_node_set_on_enter(replacement, R"(<p style="white-space: pre-wrap">)");
            cmark_node_set_on_exit(replacement, "</p>");
            cmark_node_append_child(replacement, text);
        }
        cmark_node_set_literal(text, literal.constData());
        cmark_node_replace(node, replacement);
        cmark_node_free(node);
    }
}

QString renderHtml(const QString& markdown)
{
    const ParsedMarkdown parsed(markdown);
    showRawHtmlAsText(parsed.document());
    char* html = cmark_render_html(parsed.document(), ParsedMarkdown::options(), parsed.extensions());
    const QString result = QString::fromUtf8(html);
    cmark_get_default_mem_allocator()->free(html);
    return result;
}

// QTextBrowser ignores <del>, form controls and table borders, and would load images from disk.
QString adaptForTextBrowser(QString html)
{
    static const QRegularExpression checked(QStringLiteral(R"(<input type="checkbox" checked="" disabled="" />)"));
    static const QRegularExpression unchecked(QStringLiteral(R"(<input type="checkbox" disabled="" />)"));
    static const QRegularExpression image(
        QStringLiteral(R"re(<img src="[^"]*" alt="([^"]*)"(?: title="[^"]*")? />)re"));
    html.replace(QLatin1String("<del>"), QLatin1String("<s>"));
    html.replace(QLatin1String("</del>"), QLatin1String("</s>"));
    html.replace(checked, QStringLiteral("\u2611"));
    html.replace(unchecked, QStringLiteral("\u2610"));
    html.replace(image, QStringLiteral("\\1"));
    html.replace(QLatin1String("<table>"), QLatin1String(R"(<table border="1" cellspacing="0" cellpadding="4">)"));
    return html;
}

} // namespace

QString markdownToHtml(const QString& markdown)
{
    // A line break after the last block would show as a trailing blank in QTextDocument.
    return adaptForTextBrowser(renderHtml(markdown)).trimmed();
}
