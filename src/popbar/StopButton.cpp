/*
 * Paints a fixed red disc with a symbol image over it and runs the given function on each click;
 * the button never takes keyboard focus.
 */
#include "popbar/StopButton.h"

#include "widgets/IconImage.h"

#include <QPainter>

namespace {
constexpr qreal symbolSize = 14;
constexpr qreal padding = 6;
// 14 plus 6 on each side gives 26, both the disc's diameter and the button's width and height.
constexpr qreal side = symbolSize + 2 * padding;
const QColor systemRed(255, 69, 58);
} // namespace

StopButton::StopButton(std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] { action(); });
}

QSize StopButton::sizeHint() const
{
    return QSize(side, side);
}

void StopButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(systemRed);
    painter.drawEllipse(QRectF(0, 0, side, side));
    painter.drawImage(QPointF(0, 0),
                      symbolImage(QStringLiteral("xmark.circle.fill"), symbolSize, side, devicePixelRatioF()));
}
