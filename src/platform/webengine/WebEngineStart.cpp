/*
 * Decides, before QtWebEngine is touched, whether it could start in this process. ofThisProcess()
 * gathers the user ids, the two environment variables and the arguments into Conditions. failure()
 * turns those into an empty string or a reason. canStart() logs the reason, or on success installs
 * the engine's message routing.
 */
#include "platform/webengine/WebEngineStart.h"

#include "platform/Log.h"
#include "platform/webengine/EngineChatter.h"

#include <QCoreApplication>

#include <algorithm>

#include <unistd.h>

namespace WebEngineStart {

namespace {
bool turnsSandboxOff(const QStringList& switches)
{
    return std::any_of(switches.begin(), switches.end(), [](const QString& word) {
        // Matches the switch alone or with a value, such as "--no-sandbox=1", but not a longer
        // word such as "--no-sandboxed".
        return word == u"--no-sandbox" || word.startsWith(u"--no-sandbox=");
    });
}
} // namespace

Conditions ofThisProcess()
{
    Conditions conditions;
    conditions.root = getuid() == 0 || geteuid() == 0;
    conditions.sandboxDisabled = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    if (qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        conditions.chromiumFlags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    conditions.arguments = QCoreApplication::arguments();
    return conditions;
}

QString failure(const Conditions& conditions)
{
    // A process that is not root, or one with QTWEBENGINE_DISABLE_SANDBOX set, needs no further
    // look.
    if (!conditions.root || conditions.sandboxDisabled)
        return {};
    QStringList switches;
    if (conditions.chromiumFlags) {
        // When the flags variable is set, it alone is searched, split on single spaces. Empty
        // parts from doubled spaces are skipped.
        switches = conditions.chromiumFlags->split(u' ', Qt::SkipEmptyParts);
    } else {
        // Only the arguments after the first --webEngineArgs count. For "app --no-sandbox
        // --webEngineArgs --x" the switches are just "--x", so the earlier --no-sandbox does not
        // help.
        const qsizetype marker = conditions.arguments.indexOf(QStringLiteral("--webEngineArgs"));
        if (marker >= 0)
            switches = conditions.arguments.mid(marker + 1);
    }
    if (turnsSandboxOff(switches))
        return {};
    return QStringLiteral("running as root, the web engine cannot use its sandbox "
                          "(QTWEBENGINE_DISABLE_SANDBOX=1 turns it off)");
}

bool canStart()
{
    const QString reason = failure(ofThisProcess());
    if (!reason.isEmpty()) {
        logWarning(QStringLiteral("Web view unavailable: ") + reason);
        return false;
    }
    EngineChatter::install();
    return true;
}

} // namespace WebEngineStart
