/*
 * Paints a round, slightly translucent red button with the white trash symbol centred in it.
 */
#include "settings/TrashButton.h"

#include "shared/ColorTheme.h"
#include "shared/Symbols.h"

#include <QPainter>

namespace {
// The system red of each scheme.
QColor systemRed()
{
    return ColorTheme::isDark() ? QColor(0xFF, 0x45, 0x3A) : QColor(0xFF, 0x3B, 0x30);
}
} // namespace

TrashButton::TrashButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
    // The button never takes keyboard focus, so Tab skips it.
    setFocusPolicy(Qt::NoFocus);
}

void TrashButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = systemRed();
    // At 80% opacity the background shows slightly through the circle.
    fill.setAlphaF(0.8f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()));
    // The symbol at the size of 12-point medium text.
    const QSizeF symbolSize(13, 13);
    const QImage symbol = Symbols::render(QStringLiteral("trash"), symbolSize, Qt::white, devicePixelRatioF());
    // In the 28×28 button the 13×13 symbol starts at (7.5, 7.5), which centres it.
    painter.drawImage(
        QRectF(QRectF(rect()).center() - QPointF(symbolSize.width() / 2, symbolSize.height() / 2), symbolSize), symbol);
}
