#pragma once

#include <QByteArray>
#include <QString>

struct cmark_node;

// The plain text of a parsed answer: what it says without Markdown's own mark-up. Unlike cmark's
// plain-text renderer, everything the answer wrote stays as written: raw HTML and autolinks in
// angle brackets (`List<String>`, `<team@example.com>`) keep their brackets, and list items keep
// their own markers at the start of their lines, indented only as deep as they are nested.
// `source` is the Markdown the document was parsed from (UTF-8).
QString markdownPlainText(cmark_node* document, const QByteArray& source);
