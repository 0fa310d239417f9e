/*
 * Lays out a settings row from left to right: badge, title, stretch, switch. The switch's toggled
 * signal writes the binding and then runs the optional action. updateView sets the switch from the
 * binding with its signals blocked, so neither the write nor the action follows.
 */
#include "settings/SettingToggle.h"

#include "settings/IconView.h"
#include "settings/ToggleSwitch.h"
#include "shared/ColorTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

SettingToggle::SettingToggle(const QString& icon, const QColor& color, const QString& title, Binding<bool> isOn,
                             std::function<void()> action, QWidget* parent)
    : QWidget(parent)
    , m_isOn(std::move(isOn))
    , m_action(std::move(action))
    , m_switch(new ToggleSwitch(color, this))
{
    // The badge is drawn in this text colour, not in `color`, which only tints the switch.
    const QColor textColor = ColorTheme::isDark() ? Qt::white : Qt::black;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    layout->addWidget(new IconView(icon, textColor, this));
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("title"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, textColor);
    label->setPalette(palette);
    layout->addWidget(label);
    layout->addStretch(1);
    layout->addWidget(m_switch);

    connect(m_switch, &ToggleSwitch::toggled, this, [this](bool on) {
        // The binding is written first, so the action already reads the new value.
        m_isOn.set(on);
        if (m_action)
            m_action();
    });
    updateView();
}

void SettingToggle::updateView()
{
    const QSignalBlocker blocker(m_switch);
    m_switch->setChecked(m_isOn.get());
    m_switch->update();
}
