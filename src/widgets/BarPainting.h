#pragma once

#include <QColor>
#include <QPainterPath>

class QPainter;
class QWidget;

// The bar's backdrop inside `shape`: the thin material, darkened by black at opacity 0.5 unless the
// colour scheme is dark.
void paintBarMaterial(QPainter& painter, const QPainterPath& shape, const QWidget* widget);

// A soft shadow around `shape`, as rings of fading strokes reaching `radius` out.
void paintSoftShadow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius,
                     QPointF offset = {});

// A rounded rectangle path with the bar's corner style.
QPainterPath roundedRect(const QRectF& rect, qreal radius);
