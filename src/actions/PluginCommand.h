#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// How long a plug-in command may run: once `timeLimit` has passed its process group is asked to
// terminate, and killed once the child has ended or `terminationGrace` has passed, so neither the
// child nor anything it started can hold its caller or run on. A child that writes more than
// `outputLimit` bytes is killed at once, with its group: what it wrote up to the limit is its output,
// and no more than that is ever held.
struct PluginCommandLimits {
    std::chrono::milliseconds timeLimit{60'000};
    std::chrono::milliseconds terminationGrace{3'000};
    qsizetype outputLimit = 1 << 20;
};

// How one run of a plug-in command ended.
struct PluginCommandRun {
    std::optional<QString> launchError; // set when the command could not be started
    std::optional<QString> output;      // standard output then standard error; none when not valid UTF-8
};

// The search path of plug-in commands: "/opt/homebrew/bin:/opt/homebrew/sbin:" followed by the
// application's own "PATH"; none when the application has no "PATH".
std::optional<QString> pluginSearchPath();

// Runs a plug-in command as a child process, in a process group of its own, and blocks the calling
// thread, which must not be the GUI thread, until the child has ended. The child's environment is
// exactly `environment` with "PATH" set to pluginSearchPath() (or removed when there is none);
// `directory`, when not empty, is its working folder. Its exit status is not looked at: what it wrote
// is the result, also after a termination at the time limit. The run ends with the child: what a
// descendant of it writes later is not waited for, and a descendant of a child that ended within the
// limits is left running.
PluginCommandRun runPluginCommand(const QString& directory, const QString& command, const QStringList& arguments,
                                  const QMap<QString, QString>& environment, const PluginCommandLimits& limits = {});

// The executable file `command` names, first match wins: the command itself as a path (relative to the
// current folder when not absolute), the file of that name in `directory`, then in each folder of
// `searchPath` in order, empty entries skipped. A match must be a file the user may execute.
std::optional<QString> resolveExecutable(const QString& command, const std::optional<QString>& directory,
                                         const std::optional<QString>& searchPath);
