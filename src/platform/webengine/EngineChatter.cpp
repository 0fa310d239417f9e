/*
 * Routes every Qt message of the process through handle(), which asks routeOf() where each one
 * goes: on to the handler that was installed before, relabelled under engineChatter at debug
 * level, or nowhere. install() keeps that earlier handler in g_previous, and handle() forwards to
 * it in both printed cases.
 */
#include "platform/webengine/EngineChatter.h"

#include <QLoggingCategory>

#include <mutex>

namespace EngineChatter {

namespace {

// Its debug level is off unless the logging rules turn it on.
Q_LOGGING_CATEGORY(engineChatter, "quillmoth.platform.webengine.engine", QtInfoMsg)

QtMessageHandler g_previous = nullptr;

// The engine's own categories ("qt.webenginecontext", ...) and the pages' console ("js").
bool isTheEngines(const char* category)
{
    // The 12 is the length of "qt.webengine", so this is a prefix test: "qt.webenginecontext"
    // matches. A null category never matches.
    return category && (qstrncmp(category, "qt.webengine", 12) == 0 || qstrcmp(category, "js") == 0);
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    switch (routeOf(type, context.category)) {
    case Route::asItCame:
        g_previous(type, context, message);
        return;
    case Route::asOurs: {
        // The new context keeps file, line and function but names our category, so logging rules
        // and the message format treat it as ours. It goes on as QtDebugMsg, whatever type it came
        // with.
        const QMessageLogContext ours(context.file, context.line, context.function, engineChatter().categoryName());
        g_previous(QtDebugMsg, ours, message);
        return;
    }
    case Route::dropped:
        return;
    }
}

} // namespace

Route routeOf(QtMsgType type, const char* category)
{
    // Gravity is checked before the debug switch. A QtWarningMsg under "js" goes on to be
    // relabelled or dropped, but a QtCriticalMsg under "js" is passed on as it came.
    if (!isTheEngines(category) || type == QtCriticalMsg || type == QtFatalMsg)
        return Route::asItCame;
    return engineChatter().isDebugEnabled() ? Route::asOurs : Route::dropped;
}

void install()
{
    // call_once stops a second install() from putting handle() in front of itself, which would
    // leave g_previous pointing at handle().
    static std::once_flag once;
    std::call_once(once, [] { g_previous = qInstallMessageHandler(handle); });
}

} // namespace EngineChatter
