#pragma once

#include <QString>

struct _cmark_llist;
struct cmark_node;
struct cmark_parser;

// An answer parsed by cmark-gfm with the GitHub extensions (autolinks, strikethrough, tag filter, task
// lists, tables). Quotes and lists nested deeper than anyone writes are laid flat: their text stays, in
// order, at the deepest level kept. Every renderer then costs in proportion to the text, whatever its
// nesting; the text layout of deep nesting does not. A line with more cells than any screen shows
// (more than maximumCells "|") is kept out of tables: its bars are read as text, since the table
// extension spends time in the square of a row's cells.
class ParsedMarkdown {
public:
    explicit ParsedMarkdown(const QString& markdown);
    ~ParsedMarkdown();
    ParsedMarkdown(const ParsedMarkdown&) = delete;
    ParsedMarkdown& operator=(const ParsedMarkdown&) = delete;

    static constexpr int maximumNesting = 8;
    static constexpr int maximumCells = 128;

    cmark_node* document() const { return m_document; }
    _cmark_llist* extensions() const; // what the HTML renderer needs to render the extensions' nodes

    // The renderers' options: cmark's safe mode, which empties unsafe link targets.
    static int options();

private:
    cmark_parser* m_parser;
    cmark_node* m_document;
};
