#include "windows/TitledWindow.h"

#include "platform/ScreenInfo.h"

#include <QMargins>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace {
// Before the desktop has framed a window its decorations are unknown: room for a title bar and borders.
constexpr QMargins kDecorationAllowance(4, 40, 4, 4);

QMargins decorations(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    const QMargins known = handle ? handle->frameMargins() : QMargins();
    return known.isNull() ? kDecorationAllowance : known;
}
} // namespace

TitledWindow::TitledWindow(const QString& title, QWidget* view, QSize viewSize)
    : HostingWindow(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_viewSize(viewSize)
{
    setWindowTitle(title);
    setContentView(view);
    setFixedSize(viewSize);
}

void TitledWindow::fitOn(const ScreenInfo& screens)
{
    const QList<ScreenFrames> frames = screens.screens();
    if (frames.isEmpty())
        return;
    const QRect visible = screens.coordinates().toQt(frames.first().visibleFrame).toRect();
    const QMargins frame = decorations(*this);
    const QSize room = visible.marginsRemoved(frame).size();

    // A second scroll area around a view that scrolls itself would show two scroll bars side by side:
    // the window scrolls only a view that cannot be laid out in the room. Its scroll bar takes room
    // beside or under the view; the window widens or heightens for it as far as the screen lets it.
    QSize size = m_viewSize;
    if (const QWidget* view = contentView()) {
        const QSize least = view->minimumSizeHint().expandedTo(view->minimumSize());
        if (least.width() > room.width() || least.height() > room.height())
            hostInScrollArea();
        if (least.height() > room.height())
            size.rwidth() += scrollArea()->verticalScrollBar()->sizeHint().width();
        if (least.width() > room.width())
            size.rheight() += scrollArea()->horizontalScrollBar()->sizeHint().height();
    }
    size = size.boundedTo(room).expandedTo(QSize(1, 1));
    setFixedSize(size);

    // Centred, then pulled back on screen from the right and bottom, and last from the left and top so
    // that the title bar and the close button stay reachable.
    const QSize outer = size.grownBy(frame);
    QPoint corner = visible.center() - QPoint(outer.width() / 2, outer.height() / 2);
    corner.setX(std::max(std::min(corner.x(), visible.right() + 1 - outer.width()), visible.left()));
    corner.setY(std::max(std::min(corner.y(), visible.bottom() + 1 - outer.height()), visible.top()));
    move(corner);
}
