#pragma once

#include "settings/Binding.h"

#include <QColor>
#include <QWidget>

#include <functional>

class ToggleSwitch;

// A settings row: the symbol badge, the title and a switch bound to a value. A change the user makes
// is written to the binding, then `action` runs; `updateView` shows the bound value without either.
class SettingToggle : public QWidget {
    Q_OBJECT
public:
    SettingToggle(const QString& icon, const QColor& color, const QString& title, Binding<bool> isOn,
                  std::function<void()> action = {}, QWidget* parent = nullptr);

    ToggleSwitch* toggle() const { return m_switch; }
    void updateView();

private:
    Binding<bool> m_isOn;
    std::function<void()> m_action;
    ToggleSwitch* m_switch;
};
