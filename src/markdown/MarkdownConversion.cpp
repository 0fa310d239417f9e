/*
 * Runs the Markdown conversions for the GUI thread: a short text is converted at once, a longer
 * one on the global thread pool, and either result is handed to `done`.
 */
#include "markdown/MarkdownConversion.h"

#include <QtConcurrent>

namespace MarkdownConversion {

namespace {

void convert(QString (*conversion)(const QString&), const QString& markdown, QObject* receiver,
             std::function<void(const QString&)> done)
{
    // For example, 16384 characters are converted inline, while 16385 go to the pool.
    if (markdown.size() <= longestConvertedAtOnce) {
        done(conversion(markdown));
        return;
    }
    QtConcurrent::run(QThreadPool::globalInstance(), conversion, markdown).then(receiver, std::move(done));
}

} // namespace

void plainText(const QString& markdown, QObject* receiver, std::function<void(const QString&)> done)
{
    // `&plainText` picks the one-argument overload, the only one matching convert's
    // function-pointer parameter.
    convert(&plainText, markdown, receiver, std::move(done));
}

void commonMark(const QString& markdown, QObject* receiver, std::function<void(const QString&)> done)
{
    convert(&commonMark, markdown, receiver, std::move(done));
}

} // namespace MarkdownConversion
