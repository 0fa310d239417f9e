#pragma once

#include <QString>

// An answer's Markdown (with the GitHub extensions: autolinks, strikethrough, tag filter, task lists,
// tables) made into other forms by cmark-gfm's own renderers. One trailing line break is dropped.
namespace MarkdownConversion {

// What the reader sees, without the mark-up: for copying, sharing, inserting and reading aloud.
QString plainText(const QString& markdown);

// The same Markdown written out again in CommonMark form: for notes.
QString commonMark(const QString& markdown);

} // namespace MarkdownConversion
