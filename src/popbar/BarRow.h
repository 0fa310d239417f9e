#pragma once

#include <QWidget>

class BarIconTile;
class DelayScheduler;
class PopBarModel;

// The row of the full bar: the leading icon, one button per bar action and, when there are overflow
// actions, the more button that opens and closes the list. Clicks on it never reach the click-catcher.
class BarRow : public QWidget {
    Q_OBJECT
public:
    BarRow(PopBarModel& bar, DelayScheduler& scheduler, QWidget* parent = nullptr);

    BarIconTile* moreButton() const { return m_more; }
    // Follows the bar's list state (the chevron's turn).
    void sync();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PopBarModel& m_bar;
    BarIconTile* m_more = nullptr;
};
