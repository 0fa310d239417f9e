/*
 * Draws the loading label as a rounded, translucent gray pill with white caption text: "Thinking"
 * followed by m_dotCount dots. Its size always fits three dots. Each show fades it in over 200 ms
 * with an opacity effect that is removed when the fade ends.
 */
#include "popbar/LoadingView.h"

#include "popbar/BarFonts.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace {
constexpr qreal horizontalPadding = 8;
constexpr qreal verticalPadding = 4;
constexpr qreal cornerRadius = 10;
constexpr int fadeMs = 200;
} // namespace

LoadingView::LoadingView(QWidget* parent)
    : QWidget(parent)
{
    setFont(captionFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LoadingView::setDotCount(int dotCount)
{
    // An unchanged count skips the repaint; the row's timer sets it every 300 ms.
    if (m_dotCount == dotCount)
        return;
    m_dotCount = dotCount;
    update();
}

QString LoadingView::text() const
{
    // A negative count gives no dots; a count of 2 gives "Thinking..".
    return QStringLiteral("Thinking") + QString(qMax(m_dotCount, 0), u'.');
}

QSize LoadingView::sizeHint() const
{
    // Room for three dots is kept, so the row does not shift as the dots come and go.
    const QFontMetricsF metrics(font());
    const qreal width = metrics.horizontalAdvance(QStringLiteral("Thinking...")) + 2 * horizontalPadding;
    const qreal height = metrics.height() + 2 * verticalPadding;
    // One pixel is added so rounding the fractional width cannot clip the last dot.
    return QSizeF(width, height).toSize() + QSize(1, 0);
}

void LoadingView::showEvent(QShowEvent* event)
{
    // Each show makes a new effect; setGraphicsEffect deletes the one before it. The animation is
    // parented to the effect, so it goes with it.
    auto* effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(fadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Clearing the effect when the fade ends deletes it and its animation, so the label then
    // paints directly.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start();
    QWidget::showEvent(event);
}

QPainterPath LoadingView::shape() const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    return shape;
}

void LoadingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor gray(142, 142, 147);
    gray.setAlphaF(0.85);
    painter.fillPath(shape(), gray);
    painter.setPen(Qt::white);
    // The text is inset by the same paddings that sizeHint adds around "Thinking...".
    const QRectF textArea = QRectF(rect()).adjusted(horizontalPadding, verticalPadding, -horizontalPadding,
                                                    -verticalPadding);
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text());
}
