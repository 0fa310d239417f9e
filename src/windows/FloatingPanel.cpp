#include "windows/FloatingPanel.h"

#include "platform/DevicePixels.h"
#include "platform/InputShape.h"
#include "shared/ColorTheme.h"

#include <QIcon>
#include <QLayout>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
Qt::WindowFlags panelFlags(bool key)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (!key)
        flags |= Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
    return flags;
}
} // namespace

FloatingPanel::FloatingPanel(bool key, bool main, bool translucent, const InputShape& inputShape)
    : HostingWindow(panelFlags(key))
    , m_key(key)
    , m_main(main)
    , m_translucent(translucent)
    , m_inputShape(inputShape)
{
    setAttribute(Qt::WA_ShowWithoutActivating, !key);
    if (!key) {
        // Nothing shows an icon for a window the window manager leaves alone, and the program's icon,
        // drawn at every size and sent to the X server at every showing, would delay each showing.
        // A window without an icon of its own gets the program's: give it a blank one.
        QPixmap blank(1, 1);
        blank.fill(Qt::transparent);
        setWindowIcon(QIcon(blank));
    }
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    if (!translucent) {
        // Without a compositor the transparent margins would show as a light frame: fill them with
        // the dark surface and cut the corners with a window shape instead.
        QPalette dark = palette();
        dark.setColor(QPalette::Window, ColorTheme::darkSurface());
        setPalette(dark);
        setAutoFillBackground(true);
    }
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
}

bool FloatingPanel::event(QEvent* event)
{
    const bool handled = HostingWindow::event(event);
    if (event->type() == QEvent::LayoutRequest)
        fitContent();
    else if (event->type() == QEvent::WinIdChange) {
        QWindow* handle = windowHandle();
        if (handle)
            connect(handle, &QWindow::screenChanged, this, &FloatingPanel::sendShapeAgain, Qt::UniqueConnection);
        if (m_translucent) {
            applyShape(); // a new window on the desktop has no shape of its own yet
            if (handle)
                handle->installEventFilter(this);
        }
    } else if (event->type() == QEvent::Hide) {
        m_shapeSentOnShow = false;
    }
    return handled;
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager that frames the panel copies its input shape to the frame when told of a
    // change, and does not look for one when it takes the window on: a shape set before that would
    // leave the frame taking the clicks beside the panel. The panel is on screen, and so taken on,
    // when it is first exposed.
    if (event->type() == QEvent::Expose && watched == windowHandle() && !m_shapeSentOnShow
        && windowHandle()->isExposed()) {
        m_shapeSentOnShow = true;
        applyShape();
    }
    return HostingWindow::eventFilter(watched, event);
}

void FloatingPanel::place(const QRect& geometry, const QRect& freeArea, bool belowPointer)
{
    if (belowPointer)
        m_growsDownward = true;
    m_placed = geometry;
    m_freeArea = freeArea;
    setGeometry(geometry);
    if (belowPointer)
        emit placedBelowPointer();
}

void FloatingPanel::startAfresh()
{
    m_growsDownward = false;
    m_keepsRightEdge = false;
    m_dragOffset.reset();
    m_placed.reset();
    m_freeArea.reset();
    m_contentShape.reset();
    applyShape();
}

void FloatingPanel::fitContent()
{
    const QRect current = m_placed.value_or(geometry());
    const QSize wanted = layout()->totalSizeHint().expandedTo(layout()->totalMinimumSize());
    if (!wanted.isValid() || wanted == current.size())
        return;
    const int bottom = current.top() + current.height();
    std::optional<QRect> free = m_freeArea;
    if (!free && screen())
        free = screen()->availableGeometry();
    int top = 0;
    if (m_growsDownward) {
        // Growing downward stops at the bottom of the screen's free area; from there the panel grows up.
        const int freeBottom = free ? free->top() + free->height() : current.top() + wanted.height();
        top = std::min(current.top(), std::max(freeBottom, bottom) - wanted.height());
    } else {
        // Growing upward stops at the top of the screen's free area; from there the panel grows down.
        const int freeTop = free ? free->top() : bottom - wanted.height();
        top = std::max(bottom - wanted.height(), std::min(freeTop, current.top()));
    }
    const int left = m_keepsRightEdge ? current.left() + current.width() - wanted.width() : current.left();
    const QRect fitted(QPoint(left, top), wanted);
    if (m_placed)
        m_placed = fitted;
    setGeometry(fitted);
}

void FloatingPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - pos();
    HostingWindow::mousePressEvent(event);
}

void FloatingPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOffset && (event->buttons() & Qt::LeftButton)) {
        // Placed from the pointer's pixel, wholly on its monitor: between monitors of different scales
        // Qt's own pixels leave gaps, and a panel reaching over to the next monitor could be given that
        // monitor's scale by the X server and this one's by Qt.
        const auto screens = screenScales();
        move(qtWindowPosition(devicePosition(event->globalPosition(), screens), *m_dragOffset, size(), screens));
        if (m_placed)
            m_placed->moveTopLeft(pos());
    }
    HostingWindow::mouseMoveEvent(event);
}

void FloatingPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset.reset();
    HostingWindow::mouseReleaseEvent(event);
}

void FloatingPanel::resizeEvent(QResizeEvent* event)
{
    HostingWindow::resizeEvent(event);
    applyShape();
}

void FloatingPanel::setContentShape(std::optional<QRegion> shape)
{
    if (shape == m_contentShape)
        return;
    m_contentShape = std::move(shape);
    applyShape();
}

void FloatingPanel::sendShapeAgain()
{
    QWindow* handle = windowHandle();
    if (!handle)
        return;
    if (m_translucent) {
        applyShape();
        return;
    }
    // The X server has the mask counted at the scale of the screen the panel left. QWidget::setMask
    // ignores an unchanged mask; the window's own sends it every time, at the scale of the screen now.
    const QRegion mask = handle->mask();
    if (mask.isEmpty())
        return;
    handle->setMask(mask);
}

void FloatingPanel::applyShape()
{
    constexpr qreal radius = 12;
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), radius, radius);
    const QRegion whole(rounded.toFillPolygon().toPolygon());
    const QRegion shape = m_contentShape ? whole.intersected(*m_contentShape) : whole;
    if (!m_translucent) {
        setMask(shape);
        return;
    }
    // The compositor blends the soft edges over what lies below; a bounding shape would cut them hard.
    if (QWindow* handle = windowHandle())
        m_inputShape.setInputShape(*handle, shape);
}
