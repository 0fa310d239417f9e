#pragma once

#include "actions/PerformAction.h"
#include "popbar/HoverPopover.h"
#include "widgets/BarIconTile.h"

class PopBarModel;
class TitlePopover;

// One action button of the bar: the action's icon, its title in a popover once the pointer has rested
// on it for 200 ms, and a click that runs the action.
class PopBarViewButton : public BarIconTile {
    Q_OBJECT
public:
    PopBarViewButton(PerformAction action, PopBarModel& bar, DelayScheduler& scheduler = DelayScheduler::main(),
                     QWidget* parent = nullptr);

    bool isPopoverShown() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPopover(bool shown);

    PerformAction m_action;
    PopBarModel& m_bar;
    HoverPopover m_hover;
    TitlePopover* m_popover = nullptr;
};
