#pragma once

#include "windows/HostingWindow.h"

#include <QRegion>

#include <optional>

class InputShape;

// A borderless panel floating above normal windows. It takes the keyboard focus only when made with
// `key` true: the bar must leave the focus with the application whose text is selected. A panel
// that takes no focus needs nothing of the window manager, and is shown without it: no frame, no
// reparenting, nothing to wait for between the request to show it and its being on screen. Its size
// follows the hosted view: it grows upward, keeping its lower-left corner where it was placed, or
// downward, keeping its upper-left corner, when the view hangs from its top edge.
class FloatingPanel : public HostingWindow {
    Q_OBJECT
public:
    // `translucent`: whether the desktop composites translucent windows; otherwise the panel is opaque.
    // A translucent panel takes input only within its shape (`inputShape`), so that clicks beside what
    // it draws reach the window below.
    FloatingPanel(bool key, bool main, bool translucent, const InputShape& inputShape);

    // Puts the panel at `geometry` on a screen whose free area is `freeArea` (Qt's coordinates). Its
    // growth is measured from there from now on, not from where the desktop reports it while mapping
    // the window, which can be a place it never was. A panel hanging below the pointer grows downward,
    // away from it, and says so (placedBelowPointer()).
    void place(const QRect& geometry, const QRect& freeArea, bool belowPointer);

    bool key() const { return m_key; }
    bool main() const { return m_main; }
    bool translucent() const { return m_translucent; }
    // Forgets how the view shown before grew and where it was placed and cut, for the next view.
    void startAfresh();
    void setGrowsDownward(bool downward) { m_growsDownward = downward; }
    // For a view laid out from its right edge: the panel widens to the left.
    void setKeepsRightEdge(bool keeps) { m_keepsRightEdge = keeps; }
    // The part of the panel its view paints, in the panel's coordinates; unset, the whole panel.
    // Without a compositor the panel is cut to it, so that the view's empty room shows what lies
    // under the panel instead of a dark block; with one, only that part takes clicks.
    void setContentShape(std::optional<QRegion> shape);

signals:
    // The panel was placed hanging below the pointer: its view may lay itself out from its top edge.
    void placedBelowPointer();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitContent();
    void applyShape();
    // The desktop holds the shape in device pixels: a screen of another scale needs it anew.
    void sendShapeAgain();

    bool m_key;
    bool m_main;
    bool m_translucent;
    const InputShape& m_inputShape;
    bool m_growsDownward = false;
    bool m_keepsRightEdge = false;
    std::optional<QPoint> m_dragOffset;
    std::optional<QRect> m_placed;
    std::optional<QRect> m_freeArea;
    std::optional<QRegion> m_contentShape;
    bool m_shapeSentOnShow = false; // the shape was set again once the panel was on screen
};
