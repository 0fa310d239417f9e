#pragma once

#include <QRectF>

#include <optional>

class QPainter;

// The translucent "glass" background behind a view: a thin dark material, rounded when a corner
// radius is given. Where the window system cannot composite translucent windows it paints opaque.
struct LiquidGlassModifier {
    std::optional<qreal> cornerRadius;

    void paint(QPainter& painter, const QRectF& rect, bool translucent = true) const;
};
