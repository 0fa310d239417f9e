#pragma once

#include <QString>

class Clock;
class LocationManager;

// The text that opens every chat request: the current time, the user's place when known, and what
// kind of assistant the service is to be.
QString buildSystemPrompt(const Clock& clock, const LocationManager& location);

// The fixed part: a full stop closing the location line, then three paragraphs.
const QString& assistantText();
