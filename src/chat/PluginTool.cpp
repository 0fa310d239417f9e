/*
 * Builds a command line and an environment from a tool definition and the call, then hands them to
 * runPluginCommand.
 */
#include "chat/PluginTool.h"

PluginCommandRun runPluginTool(const QString& arguments, const PromptOptions& options,
                               const FunctionDefinition& definition)
{
    if (!definition.command)
        return {};
    if (definition.command->isEmpty())
        return {QStringLiteral("The tool \"%1\" has an empty command.").arg(definition.name), std::nullopt};
    // The command's first entry is the program. The rest are its arguments, followed by the call's
    // argument text.
    QStringList commandArguments = definition.command->mid(1);
    commandArguments.append(arguments);
    QMap<QString, QString> environment;
    for (auto option = options.cbegin(); option != options.cend(); ++option)
        environment.insert(QStringLiteral("SELECTED_OPTIONS_") + option.key().toUpper(), option.value());
    if (const std::optional<QString> searchPath = pluginSearchPath())
        environment.insert(QStringLiteral("PATH"), *searchPath);
    return runPluginCommand(definition.workdir.value_or(QString()), definition.command->first(), commandArguments,
                            environment);
}
