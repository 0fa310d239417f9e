#pragma once

#include <QString>

#include <source_location>
#include <string_view>

class QLoggingCategory;

// One plain line to the log, at the level that tells what it is: debug for a trace of what the
// program did (off unless a rule asks for it), info for what a user may want to see, warning for a
// fault the program survives, critical for one that leaves a part of it unable to work for the rest
// of the run. A line goes under the logging category of the subsystem that writes it: "quillmoth."
// and the source folder of the calling file ("quillmoth.capture", "quillmoth.platform.x11"), so
// that QT_LOGGING_RULES can keep or silence each subsystem ("quillmoth.events.info=false",
// "quillmoth.capture.debug=true").
void logDebug(const QString& line, std::source_location where = std::source_location::current());
void logInfo(const QString& line, std::source_location where = std::source_location::current());
void logWarning(const QString& line, std::source_location where = std::source_location::current());
void logCritical(const QString& line, std::source_location where = std::source_location::current());

// Makes the program write our lines as they always were, without the category that
// Qt's output puts before a line of a category of its own; every other message is written as Qt
// writes it. Handlers installed later still see each line's category.
void writeLogLinesWithoutCategory();

// The category of the source file at `path`: its folder under src/, or plain "quillmoth" for a file
// outside src/; its debug lines are off by default. Made on first use, then the same object every
// time. Any thread.
const QLoggingCategory& subsystemLogCategory(std::string_view path);
