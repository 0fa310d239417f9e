#include "markdown/MarkdownConversion.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <cmark-gfm-extension_api.h>

#include <cstdlib>
#include <memory>

namespace MarkdownConversion {

namespace {
const char* const kExtensions[] = {"autolink", "strikethrough", "tagfilter", "tasklist", "table"};

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

using Renderer = char* (*)(cmark_node*, int options, int width);

QString render(const QString& markdown, Renderer renderer)
{
    if (markdown.isEmpty())
        return {};
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char* name : kExtensions) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), size_t(utf8.size()));
    std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parser_finish(parser.get()));

    char* rendered = renderer(document.get(), CMARK_OPT_DEFAULT, 0);
    QString text = QString::fromUtf8(rendered);
    std::free(rendered);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}
} // namespace

QString plainText(const QString& markdown)
{
    return render(markdown, cmark_render_plaintext);
}

QString commonMark(const QString& markdown)
{
    return render(markdown, cmark_render_commonmark);
}

} // namespace MarkdownConversion
