// The program's renderings of answer Markdown: they load the Markdown module on first use. Without
// it an answer is shown, copied and kept as the text it came as.
#include "markdown/MarkdownConversion.h"
#include "markdown/MarkdownHtml.h"
#include "markdown/MarkdownPlugin.h"
#include "platform/PluginModule.h"
#include "platform/ProgramBuild.h"

namespace {

MarkdownPlugin* markdownModule()
{
    static PluginModule module(QStringLiteral(QUILLMOTH_MODULE_FILE), programBuild());
    return module.instance<MarkdownPlugin>();
}

} // namespace

QString markdownToHtml(const QString& markdown)
{
    if (const MarkdownPlugin* renderer = markdownModule())
        return renderer->toHtml(markdown);
    return QStringLiteral("<p style=\"white-space: pre-wrap\">") + markdown.toHtmlEscaped() + QStringLiteral("</p>");
}

namespace MarkdownConversion {

QString plainText(const QString& markdown)
{
    const MarkdownPlugin* renderer = markdownModule();
    return renderer ? renderer->plainText(markdown) : markdown;
}

QString commonMark(const QString& markdown)
{
    const MarkdownPlugin* renderer = markdownModule();
    return renderer ? renderer->commonMark(markdown) : markdown;
}

} // namespace MarkdownConversion
