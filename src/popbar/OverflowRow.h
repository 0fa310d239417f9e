#pragma once

#include "actions/PerformAction.h"

#include <QAbstractButton>
#include <QImage>

class StateManager;

// One row of the overflow list: the action's icon and title, lit while the pointer is over it.
class OverflowRow : public QAbstractButton {
    Q_OBJECT
public:
    OverflowRow(PerformAction action, StateManager& stateManager, QWidget* parent = nullptr);

    const PerformAction& action() const { return m_action; }
    bool isHighlighted() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    PerformAction m_action;
    StateManager& m_stateManager;
    QImage m_icon;
};
