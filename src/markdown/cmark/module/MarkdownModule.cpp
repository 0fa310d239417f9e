// The plug-in entry of the Markdown module: cmark-gfm's renderings behind the MarkdownPlugin interface.
#include "markdown/MarkdownConversion.h"
#include "markdown/MarkdownHtml.h"
#include "markdown/MarkdownPlugin.h"

#include <QObject>

// Exposes this module's Markdown conversions through the MarkdownPlugin interface, so the plug-in
// loader can find it by its interface id.
class MarkdownModule final : public QObject, public MarkdownPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuillmothMarkdownPlugin_iid FILE "ModuleBuild.json")
    Q_INTERFACES(MarkdownPlugin)

public:
    // Each method forwards its text unchanged to the conversion function compiled into this module
    // and returns that result.
    QString toHtml(const QString& markdown) const override { return markdownToHtml(markdown); }
    QString plainText(const QString& markdown) const override { return MarkdownConversion::plainText(markdown); }
    QString commonMark(const QString& markdown) const override { return MarkdownConversion::commonMark(markdown); }
};

#include "MarkdownModule.moc"
