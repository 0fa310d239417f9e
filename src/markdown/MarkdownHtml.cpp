#include "markdown/MarkdownHtml.h"

#include <QRegularExpression>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <memory>

namespace {

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

// The options keep cmark's safe mode: raw HTML becomes a comment and "javascript:" links lose their target.
constexpr int kOptions = CMARK_OPT_DEFAULT;

QString renderHtml(const QByteArray& utf8)
{
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(kOptions));
    for (const char* name : {"autolink", "strikethrough", "tagfilter", "tasklist", "table"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    cmark_parser_feed(parser.get(), utf8.constData(), static_cast<size_t>(utf8.size()));
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));
    char* html = cmark_render_html(document.get(), kOptions, cmark_parser_get_syntax_extensions(parser.get()));
    const QString result = QString::fromUtf8(html);
    cmark_get_default_mem_allocator()->free(html);
    return result;
}

// QTextBrowser ignores <del>, form controls and table borders, and would load images from disk.
QString adaptForTextBrowser(QString html)
{
    static const QRegularExpression checked(QStringLiteral(R"(<input type="checkbox" checked="" disabled="" />)"));
    static const QRegularExpression unchecked(QStringLiteral(R"(<input type="checkbox" disabled="" />)"));
    static const QRegularExpression image(QStringLiteral(R"re(<img src="[^"]*" alt="([^"]*)"(?: title="[^"]*")? />)re"));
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
    return adaptForTextBrowser(renderHtml(markdown.toUtf8())).trimmed();
}
