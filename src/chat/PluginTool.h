#pragma once

#include "actions/PluginCommand.h"
#include "actions/PromptTemplate.h"
#include "ai/FunctionDefinition.h"

#include <QString>

// Runs a plug-in tool's command with the call's `arguments` as its last argument, and the option
// values as "SELECTED_OPTIONS_" variables. No output when the definition has no command.
PluginCommandRun runPluginTool(const QString& arguments, const PromptOptions& options,
                               const FunctionDefinition& definition);
