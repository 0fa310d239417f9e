/*
 * Holds the player's shared look. It picks the label colour, black or white by theme at a given
 * opacity. It builds fixed-width, centred 13 px medium time labels. It paints the glass material
 * with an optional thin white outline.
 */
#include "audio/PlayerStyle.h"

#include "shared/ColorTheme.h"
#include "shared/LiquidGlass.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace PlayerStyle {

QColor primaryLabel(qreal opacity)
{
    QColor color = ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(opacity);
    return color;
}

QLabel* makeTimeLabel(const QString& text, qreal opacity, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    label->setFont(font);
    // A fixed width keeps the row from shifting as the time text changes.
    label->setFixedWidth(timeLabelWidth);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, primaryLabel(opacity));
    label->setPalette(palette);
    return label;
}

void paintMaterial(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal outlineOpacity)
{
    LiquidGlassModifier{cornerRadius}.paint(painter, rect);
    // An opacity of 0 or less gives glass only, which AudioPlayerView::paintEvent uses before
    // drawing its own gradient border.
    if (outlineOpacity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline(Qt::white);
    outline.setAlphaF(outlineOpacity);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1 px line sharp and inside the rect.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.restore();
}

} // namespace PlayerStyle
