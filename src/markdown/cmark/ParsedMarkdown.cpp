#include "markdown/cmark/ParsedMarkdown.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <mutex>
#include <vector>

namespace {

bool isNesting(cmark_node* node)
{
    const cmark_node_type type = cmark_node_get_type(node);
    return type == CMARK_NODE_BLOCK_QUOTE || type == CMARK_NODE_LIST;
}

// The quotes and lists that stand `depth` quotes and lists deep; the iteration skips what lies inside them.
std::vector<cmark_node*> nestingAtDepth(cmark_node* document, int depth)
{
    std::vector<cmark_node*> found;
    int current = 0;
    cmark_iter* iter = cmark_iter_new(document);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        if (!isNesting(node))
            continue;
        if (event == CMARK_EVENT_EXIT) {
            --current;
        } else if (current == depth) {
            found.push_back(node);
            cmark_iter_reset(iter, node, CMARK_EVENT_EXIT);
        } else {
            ++current;
        }
    }
    cmark_iter_free(iter);
    return found;
}

// Moves `child` out of its container to stand before `container`, and keeps a quote or list it
// meets for dissolving in turn. False when the container's own container cannot hold it.
bool lift(cmark_node* child, cmark_node* container, std::vector<cmark_node*>& pending)
{
    if (!cmark_node_insert_before(container, child))
        return false;
    if (isNesting(child))
        pending.push_back(child);
    return true;
}

// Moves every block of `from` out before `container`.
bool liftAll(cmark_node* from, cmark_node* container, std::vector<cmark_node*>& pending)
{
    while (cmark_node* child = cmark_node_first_child(from)) {
        if (!lift(child, container, pending))
            return false;
    }
    return true;
}

// Replaces `top` and every quote, list and item inside it by their blocks, in order. Each block moves
// once, so the cost follows the number of blocks, not the depth.
void layFlat(cmark_node* top)
{
    // Paragraphs that come to share one item of a tight list would run into each other.
    cmark_node* holder = cmark_node_parent(top);
    if (cmark_node_get_type(holder) == CMARK_NODE_ITEM)
        cmark_node_set_list_tight(cmark_node_parent(holder), 0);

    std::vector<cmark_node*> pending{top};
    while (!pending.empty()) {
        cmark_node* container = pending.back();
        pending.pop_back();
        bool emptied = true;
        if (cmark_node_get_type(container) == CMARK_NODE_LIST) {
            for (cmark_node* item = cmark_node_first_child(container); item && emptied; item = cmark_node_next(item))
                emptied = liftAll(item, container, pending);
        } else {
            emptied = liftAll(container, container, pending);
        }
        if (emptied) // a block that could not move keeps its container, and so its text
            cmark_node_free(container);
    }
}

// The bars of `line` that separate cells: those no backslash escapes.
qsizetype cellBars(QStringView line)
{
    qsizetype bars = 0;
    bool escaped = false;
    for (const QChar c : line) {
        if (c == u'|' && !escaped)
            ++bars;
        escaped = c == u'\\' && !escaped;
    }
    return bars;
}

// `markdown` with every line that has more than `limit` bars made a paragraph of its own: a blank line
// before it ends a table it would continue, and its bars escaped keep it from being a table's header.
QString withBoundedRows(const QString& markdown, int limit)
{
    if (markdown.count(u'|') <= limit)
        return markdown;
    QString bounded;
    bounded.reserve(markdown.size());
    for (qsizetype start = 0; start < markdown.size();) {
        qsizetype end = markdown.indexOf(u'\n', start);
        end = end < 0 ? markdown.size() : end + 1;
        const QStringView line = QStringView(markdown).sliced(start, end - start);
        if (cellBars(line) <= limit) {
            bounded += line;
        } else {
            if (!bounded.isEmpty())
                bounded += u'\n';
            bool escaped = false;
            for (const QChar c : line) {
                if (c == u'|' && !escaped)
                    bounded += u'\\';
                bounded += c;
                escaped = c == u'\\' && !escaped;
            }
        }
        start = end;
    }
    return bounded;
}

} // namespace

ParsedMarkdown::ParsedMarkdown(const QString& markdown)
{
    // Registering writes the library's shared list of extensions, and parses run on the GUI thread and
    // the pool at once.
    static std::once_flag registered;
    std::call_once(registered, cmark_gfm_core_extensions_ensure_registered);
    m_parser = cmark_parser_new(options());
    for (const char* name : {"autolink", "strikethrough", "tagfilter", "tasklist", "table"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(m_parser, extension);
    }
    const QByteArray utf8 = withBoundedRows(markdown, maximumCells + 1).toUtf8();
    cmark_parser_feed(m_parser, utf8.constData(), size_t(utf8.size()));
    m_document = cmark_parser_finish(m_parser);
    for (cmark_node* top : nestingAtDepth(m_document, maximumNesting))
        layFlat(top);
}

ParsedMarkdown::~ParsedMarkdown()
{
    cmark_node_free(m_document);
    cmark_parser_free(m_parser);
}

cmark_llist* ParsedMarkdown::extensions() const
{
    return cmark_parser_get_syntax_extensions(m_parser);
}

int ParsedMarkdown::options()
{
    return CMARK_OPT_DEFAULT;
}
