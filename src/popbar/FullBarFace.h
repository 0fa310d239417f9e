#pragma once

#include "popbar/DropDownPicker.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>

class BarRow;
class DelayScheduler;
class PopBarModel;

// The full bar: its row, the overflow list while it is open, and around them an invisible
// click-catcher that closes the bar.
class FullBarFace : public QWidget {
    Q_OBJECT
public:
    FullBarFace(PopBarModel& bar, DelayScheduler& scheduler, QWidget* parent = nullptr);

    BarRow* row() const { return m_row; }
    DropDownPicker* picker() const { return m_picker; }
    // Follows the bar's state: the list opened or closed, and the frame height.
    void sync();
    // What the face paints, in its own coordinates: the row and the open list; the click-catcher
    // around them is left out.
    QRegion paintedShape() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layOut();

    PopBarModel& m_bar;
    BarRow* m_row;
    QPointer<DropDownPicker> m_picker;
};
