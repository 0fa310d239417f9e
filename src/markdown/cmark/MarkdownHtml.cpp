#include "markdown/MarkdownHtml.h"

#include "markdown/cmark/ParsedMarkdown.h"

#include <QRegularExpression>

#include <cmark-gfm.h>

namespace {

QString renderHtml(const QString& markdown)
{
    const ParsedMarkdown parsed(markdown);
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
