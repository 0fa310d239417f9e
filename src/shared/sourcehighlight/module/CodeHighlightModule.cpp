// The plug-in entry of the code highlighting module: Source-highlight behind the CodeHighlightPlugin
// interface.
#include "shared/CodeHighlightPlugin.h"

#include <QObject>

class CodeHighlightModule final : public QObject, public CodeHighlightPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuillmothCodeHighlightPlugin_iid FILE "ModuleBuild.json")
    Q_INTERFACES(CodeHighlightPlugin)

public:
    std::unique_ptr<CodeHighlightEngine> makeEngine() const override { return CodeHighlightEngine::create(); }
};

#include "CodeHighlightModule.moc"
