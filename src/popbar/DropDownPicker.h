#pragma once

#include "actions/PerformAction.h"
#include "popbar/StateManager.h"

#include <QWidget>

#include <functional>

class QScrollArea;

// The overflow list of the bar: one row per action with its icon and title, the row under the pointer
// highlighted, scrolling inside a fixed area. Choosing a row closes the list and runs the action with
// the bar's selection, with the bar's loading flag raised around the run.
class DropDownPicker : public QWidget {
    Q_OBJECT
public:
    // `setLoading` and `setShowDropdown` write the bar's flags.
    DropDownPicker(QList<PerformAction> options, SelectedTextContext ctx, qreal maxHeight, qreal width,
                   std::function<void(bool)> setLoading, std::function<void(bool)> setShowDropdown,
                   QWidget* parent = nullptr);

    StateManager& stateManager() { return m_stateManager; }

    void selectOption(const PerformAction& action);
    void runAction(const PerformAction& action);

private:
    QList<PerformAction> m_options;
    SelectedTextContext m_ctx;
    std::function<void(bool)> m_setLoading;
    std::function<void(bool)> m_setShowDropdown;
    StateManager m_stateManager;
    QScrollArea* m_scroll;
};
