/*
 * Converts between the two conventions by shifting x by the primary screen's left edge and
 * reflecting y about its bottom edge. The same two stored numbers serve both directions. For a
 * primary screen (0, 0, 1920, 1080), the Qt point (100, 200) becomes (100, 880), and back.
 */
#include "platform/ScreenCoordinates.h"

ScreenCoordinates::ScreenCoordinates(const QRectF& primaryScreen)
    : m_left(primaryScreen.left())
    , m_bottom(primaryScreen.top() + primaryScreen.height())
{
}

QPointF ScreenCoordinates::fromQt(const QPointF& point) const
{
    return {point.x() - m_left, m_bottom - point.y()};
}

QPointF ScreenCoordinates::toQt(const QPointF& point) const
{
    return {point.x() + m_left, m_bottom - point.y()};
}

QRectF ScreenCoordinates::fromQt(const QRectF& rect) const
{
    // The rectangle's Qt bottom edge becomes its desktop origin. For example, a Qt top of 100 and
    // height of 50 give a desktop y of 1080 − 150 = 930.
    return {rect.left() - m_left, m_bottom - (rect.top() + rect.height()), rect.width(), rect.height()};
}

QRectF ScreenCoordinates::toQt(const QRectF& rect) const
{
    return {rect.left() + m_left, m_bottom - (rect.top() + rect.height()), rect.width(), rect.height()};
}

bool pointInRect(const QPointF& point, const QRectF& rect)
{
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() >= rect.top()
        && point.y() < rect.top() + rect.height();
}

bool mouseInRect(const QPointF& point, const QRectF& rect)
{
    // Half-open on the other side from pointInRect: y = top is outside and y = top + height is
    // inside.
    return point.x() >= rect.left() && point.x() < rect.left() + rect.width() && point.y() > rect.top()
        && point.y() <= rect.top() + rect.height();
}
