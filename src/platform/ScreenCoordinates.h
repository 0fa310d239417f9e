#pragma once

#include <QPointF>
#include <QRectF>

// Placement rules are written in the desktop convention: points, origin at the lower-left corner of
// the primary screen, y growing upward. Qt places windows from the top-left of the virtual desktop
// with y growing downward. This is the one conversion between the two, used at the window boundary.
class ScreenCoordinates {
public:
    // `primaryScreen`: the primary screen's geometry in Qt's coordinates.
    explicit ScreenCoordinates(const QRectF& primaryScreen);

    QPointF fromQt(const QPointF& point) const;
    QPointF toQt(const QPointF& point) const;
    QRectF fromQt(const QRectF& rect) const;
    QRectF toQt(const QRectF& rect) const;

private:
    qreal m_left;
    qreal m_bottom;
};

// Rectangle membership as the desktop convention defines it. A point on the minimum x or minimum y
// edge is inside, one on a maximum edge is outside.
bool pointInRect(const QPointF& point, const QRectF& rect);

// The pointer's test: the hot spot is a pixel below the point, so the top edge counts and the bottom
// edge does not.
bool mouseInRect(const QPointF& point, const QRectF& rect);
