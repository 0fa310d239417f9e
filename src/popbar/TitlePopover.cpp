/*
 * A frameless tool-tip window, parented to its anchor, that draws the title in a rounded bubble
 * with a small arrow toward the anchor. sizeHint sizes it for the text plus padding and arrow;
 * showByAnchor centres it horizontally on the anchor and picks a side, which paintEvent reads from
 * m_arrowOnTop to place the bubble and arrow.
 */
#include "popbar/TitlePopover.h"

#include "popbar/BarFonts.h"
#include "shared/ColorTheme.h"
#include "widgets/BarPainting.h"

#include <QPainter>
#include <QScreen>

namespace {
constexpr qreal padding = 6;
constexpr qreal cornerRadius = 6;
constexpr qreal arrowHeight = 6;
constexpr int gap = 2;
} // namespace

TitlePopover::TitlePopover(const QString& title, QWidget* anchor)
    : QWidget(anchor, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_title(title)
    , m_anchor(anchor)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(captionFont());
    resize(sizeHint());
}

QSize TitlePopover::sizeHint() const
{
    const QSizeF text = QFontMetricsF(font()).size(Qt::TextSingleLine, m_title);
    return QSizeF(text.width() + 2 * padding + 1, text.height() + 2 * padding + arrowHeight).toSize();
}

void TitlePopover::showByAnchor()
{
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QSize size = sizeHint();
    const QScreen* screen = m_anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // With no screen it goes below; otherwise it goes below only when its bottom, 2 pixels under
    // the anchor plus its height, stays within the available area, and above otherwise.
    m_arrowOnTop = !screen || anchor.bottom() + gap + size.height() <= available.bottom();
    const int x = anchor.center().x() - size.width() / 2;
    const int y = m_arrowOnTop ? anchor.bottom() + gap : anchor.top() - gap - size.height();
    setGeometry(QRect(QPoint(x, y), size));
    show();
}

void TitlePopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = ColorTheme::isDark();
    const QRectF bubble = m_arrowOnTop ? QRectF(rect()).adjusted(0, arrowHeight, 0, 0)
                                       : QRectF(rect()).adjusted(0, 0, 0, -arrowHeight);
    QPainterPath shape = roundedRect(bubble, cornerRadius);
    const qreal mid = width() / 2.0;
    QPolygonF arrow;
    if (m_arrowOnTop)
        arrow << QPointF(mid - arrowHeight, arrowHeight) << QPointF(mid, 0) << QPointF(mid + arrowHeight, arrowHeight);
    else
        arrow << QPointF(mid - arrowHeight, height() - arrowHeight) << QPointF(mid, height())
              << QPointF(mid + arrowHeight, height() - arrowHeight);
    shape.addPolygon(arrow);
    // simplified() merges the arrow and the bubble into one outline, so they are filled as a
    // single shape.
    shape = shape.simplified();
    painter.fillPath(shape, dark ? QColor(44, 44, 50) : QColor(242, 242, 244));
    painter.setPen(dark ? Qt::white : Qt::black);
    // The text is centred in the bubble alone, not in the arrow's strip.
    painter.drawText(bubble, Qt::AlignCenter, m_title);
}
