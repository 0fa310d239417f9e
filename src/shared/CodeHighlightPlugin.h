#pragma once

#include "shared/CodeHighlightEngine.h"

#include <QtPlugin>

#include <memory>

// Source-highlight as a plug-in of the program (shared/sourcehighlight/module/), so that a session
// maps it and Boost.Regex only once it first colours code. The program's CodeHighlightEngine::create
// asks it for the engine; tests and tools link the engine itself (shared/sourcehighlight/).
class CodeHighlightPlugin {
public:
    virtual ~CodeHighlightPlugin() = default;

    virtual std::unique_ptr<CodeHighlightEngine> makeEngine() const = 0;
};

#define QuillmothCodeHighlightPlugin_iid "ai.quillmoth.CodeHighlightPlugin/1"
Q_DECLARE_INTERFACE(CodeHighlightPlugin, QuillmothCodeHighlightPlugin_iid)
