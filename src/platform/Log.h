#pragma once

#include <QString>

// One plain line to the log: how recoverable failures and usage events are reported.
void logLine(const QString& line);
