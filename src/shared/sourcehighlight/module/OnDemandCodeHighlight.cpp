// The program's code highlighting: it loads the code highlighting module on first use. Without it
// there is no engine, and code shows uncoloured.
#include "platform/PluginModule.h"
#include "platform/ProgramBuild.h"
#include "shared/CodeHighlightPlugin.h"

std::unique_ptr<CodeHighlightEngine> CodeHighlightEngine::create()
{
    static PluginModule module(QStringLiteral(QUILLMOTH_MODULE_FILE), programBuild());
    const CodeHighlightPlugin* highlighting = module.instance<CodeHighlightPlugin>();
    return highlighting ? highlighting->makeEngine() : nullptr;
}
