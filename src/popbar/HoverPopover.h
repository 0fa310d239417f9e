#pragma once

#include "popbar/DelayScheduler.h"

#include <QObject>
#include <QString>

// The hover state of a bar button: the hovered look follows the pointer at once; the title popover
// opens 200 ms after the pointer came to rest on the button and closes 200 ms after it left.
class HoverPopover : public QObject {
    Q_OBJECT
public:
    static constexpr int delayMs = 200;

    explicit HoverPopover(QString title, DelayScheduler& scheduler = DelayScheduler::main(), QObject* parent = nullptr);
    ~HoverPopover() override;

    // Called with true when the pointer enters the button and false when it leaves.
    void setHovering(bool hovering);

    bool isHovered() const { return m_isHovered; }
    bool shouldPopover() const { return m_shouldPopover; }

signals:
    void hoveredChanged(bool hovered);
    void popoverChanged(bool shown);

private:
    void cancelPending();
    void setShouldPopover(bool shown);

    QString m_title;
    DelayScheduler& m_scheduler;
    bool m_isHovered = false;
    bool m_shouldPopover = false;
    std::shared_ptr<CancellableWorkItem> m_hoverTask;
    bool m_taskIsEntry = false;
};
