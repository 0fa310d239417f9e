#pragma once

#include <QString>

#include <functional>

class QObject;

// An answer's Markdown (with the GitHub extensions: autolinks, strikethrough, tag filter, task lists,
// tables) made into other forms by cmark-gfm's own renderers. One trailing line break is dropped.
namespace MarkdownConversion {

// What the answer says, without Markdown's own mark-up (MarkdownPlainText.h): for copying, sharing,
// inserting and reading aloud.
QString plainText(const QString& markdown);

// The same Markdown written out again in CommonMark form: for notes.
QString commonMark(const QString& markdown);

// The longest text converted on the GUI thread. A conversion costs up to some 0.7 ms a kilobyte (a
// table of the most cells a row may have): a longer text would hold up the interface for over a frame.
constexpr qsizetype longestConvertedAtOnce = 16 * 1024;

// The same conversions for the GUI thread: `done` gets the result on `receiver`'s thread, at once for a
// text no longer than longestConvertedAtOnce, else from the shared task pool a moment later; never
// once `receiver` is gone.
void plainText(const QString& markdown, QObject* receiver, std::function<void(const QString&)> done);
void commonMark(const QString& markdown, QObject* receiver, std::function<void(const QString&)> done);

} // namespace MarkdownConversion
