#pragma once

#include <QColor>
#include <QString>

// One of ten hues for an action's identifier, the same on every launch and machine: FNV-1a (64 bits)
// over the identifier's UTF-8 bytes, its unsigned value modulo 10.
int iconHueIndex(const QString& identifier);

// The pale background of an action's icon on the Actions page: the identifier's hue at saturation
// 0.7 and brightness 0.9, at opacity 0.2.
QColor iconBackgroundColor(const QString& identifier);
