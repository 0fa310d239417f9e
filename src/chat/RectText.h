#pragma once

#include <QRectF>
#include <QString>

#include <optional>

// The text form of a rectangle: the origin pair and the size pair, each in braces, inside a further
// pair of braces, as in "{{10, 20}, {300, 200.5}}".
QString stringFromRect(const QRectF& rect);

// The rectangle of a text in that form (spaces around the numbers are free); nothing for any other
// text, or for a rectangle without area.
std::optional<QRectF> rectFromString(const QString& text);
