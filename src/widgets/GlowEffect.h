#pragma once

#include <QColor>
#include <QGraphicsEffect>

// A glow behind a widget, made from the shape of all it paints: its alpha blurred by about `radius`
// points and filled with `color`. The glow spreads past the widget's bounds, up to its parent's.
class GlowEffect : public QGraphicsEffect {
public:
    GlowEffect(qreal radius, const QColor& color, QObject* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_radius;
    QColor m_color;
};
