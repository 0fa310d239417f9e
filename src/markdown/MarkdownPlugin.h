#pragma once

#include <QString>
#include <QtPlugin>

// cmark-gfm's renderings of an answer as a plug-in of the program (markdown/cmark/module/), so that
// a session shows its first answer before it maps the parser. The program's markdownToHtml and
// MarkdownConversion forward to it; tests and tools link the renderers themselves (markdown/cmark/).
class MarkdownPlugin {
public:
    virtual ~MarkdownPlugin() = default;

    virtual QString toHtml(const QString& markdown) const = 0;
    virtual QString plainText(const QString& markdown) const = 0;
    virtual QString commonMark(const QString& markdown) const = 0;
};

#define QuillmothMarkdownPlugin_iid "ai.quillmoth.MarkdownPlugin/1"
Q_DECLARE_INTERFACE(MarkdownPlugin, QuillmothMarkdownPlugin_iid)
