#include "markdown/MarkdownConversion.h"

#include "markdown/MarkdownPlainText.h"
#include "markdown/ParsedMarkdown.h"

#include <QtConcurrent>

#include <cmark-gfm.h>

namespace MarkdownConversion {

namespace {

using Renderer = char* (*)(cmark_node*, int options, int width);

QString render(const QString& markdown, Renderer renderer)
{
    if (markdown.isEmpty())
        return {};
    const ParsedMarkdown parsed(markdown);
    char* rendered = renderer(parsed.document(), ParsedMarkdown::options(), 0);
    QString text = QString::fromUtf8(rendered);
    cmark_get_default_mem_allocator()->free(rendered);
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

void convert(QString (*conversion)(const QString&), const QString& markdown, QObject* receiver,
             std::function<void(const QString&)> done)
{
    if (markdown.size() <= longestConvertedAtOnce) {
        done(conversion(markdown));
        return;
    }
    QtConcurrent::run(QThreadPool::globalInstance(), conversion, markdown).then(receiver, std::move(done));
}

} // namespace

QString plainText(const QString& markdown)
{
    if (markdown.isEmpty())
        return {};
    const ParsedMarkdown parsed(markdown);
    return markdownPlainText(parsed.document(), markdown.toUtf8());
}

QString commonMark(const QString& markdown)
{
    return render(markdown, cmark_render_commonmark);
}

void plainText(const QString& markdown, QObject* receiver, std::function<void(const QString&)> done)
{
    convert(&plainText, markdown, receiver, std::move(done));
}

void commonMark(const QString& markdown, QObject* receiver, std::function<void(const QString&)> done)
{
    convert(&commonMark, markdown, receiver, std::move(done));
}

} // namespace MarkdownConversion
