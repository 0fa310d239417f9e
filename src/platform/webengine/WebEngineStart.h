#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Whether QtWebEngine can start in this process. Run as root, its engine refuses to start with its
// sandbox on and ends the whole process; the sandbox is off only when the user says so.
namespace WebEngineStart {

// What the engine's decision depends on.
struct Conditions {
    bool root = false;
    bool sandboxDisabled = false;         // QTWEBENGINE_DISABLE_SANDBOX is set, to any value
    std::optional<QString> chromiumFlags; // QTWEBENGINE_CHROMIUM_FLAGS, which replaces the arguments
    QStringList arguments;                // the program's; the engine reads those after --webEngineArgs
};

Conditions ofThisProcess();

// Empty when the engine can start; otherwise why it cannot, for the log.
QString failure(const Conditions& conditions);

// Whether the engine can start in this process; when it cannot, one log line says why. When it can,
// the engine's own chatter is held back from now on (EngineChatter).
bool canStart();

} // namespace WebEngineStart
