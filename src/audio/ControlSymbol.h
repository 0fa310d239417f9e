#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// Draws one of the player's symbols ("play.fill", "pause.fill", "gobackward.5", "goforward.5",
// "arrow.down.circle") centred in `box`, `size` points tall, with strokes of a semibold weight.
void paintControlSymbol(QPainter& painter, const QString& name, const QRectF& box, qreal size, const QColor& color);
