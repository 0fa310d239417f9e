#pragma once

#include <QtGlobal>

// The web engine reports a great deal on its own: its start-up settings, the pages' console, its
// warnings. None of it is ours to print: it goes under our category "quillmoth.platform.webengine.engine"
// at debug level, off unless asked for (QT_LOGGING_RULES="quillmoth.platform.webengine.engine.debug=true").
// Critical and fatal messages are printed as they come.
namespace EngineChatter {

enum class Route {
    asItCame, // not the engine's, or too grave to hold back
    asOurs,   // the engine's: printed under our category
    dropped,  // the engine's, while our category's debug level is off
};

Route routeOf(QtMsgType type, const char* category);

// From now on the process's messages go through routeOf(); once per process, before the engine starts.
void install();

} // namespace EngineChatter
