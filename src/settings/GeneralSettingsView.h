#pragma once

#include "settings/Binding.h"
#include "settings/SettingsServices.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

class QComboBox;
class QPushButton;
class SettingToggle;
class ShortcutRecorderView;

// The General page of the settings window: the accessibility warning while capture cannot work, and
// the login item, web-search engine, pause switch, show-on-selection switch, global shortcut (only
// while that switch is off) and speech voice. Every change is written at once and most are reported
// as usage events; building and refreshing the page write nothing.
class GeneralSettingsView : public QWidget {
    Q_OBJECT
public:
    // `launchAtLogin` is the settings window's reading of the login item.
    GeneralSettingsView(Binding<bool> launchAtLogin, const SettingsServices& services, QWidget* parent = nullptr);

    SettingToggle* launchAtLoginRow() const { return m_launchAtLogin; }
    QComboBox* searchEnginePicker() const { return m_searchEngine; }
    SettingToggle* pauseRow() const { return m_pause; }
    SettingToggle* showOnSelectionRow() const { return m_showOnSelection; }
    QWidget* shortcutRow() const { return m_shortcutContainer; }
    ShortcutRecorderView* shortcutRecorder() const { return m_shortcutRecorder; }
    QComboBox* voicePicker() const { return m_voice; }
    QWidget* accessibilityWarning() const { return m_warning; }
    QPushButton* enableButton() const { return m_enable; }

    // Registers or unregisters the login item after the switch changed.
    void applyLaunchAtLogin();

    // Shows every value afresh, as a rebuild of the page would, without writing any.
    void updateView();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeWarning();
    QWidget* makeSettings();
    QWidget* makeSearchEngineRow();
    QWidget* makeShortcutRow();
    QWidget* makeVoiceRow();
    void observeChanges();
    void showShortcutRow(bool shown, bool animated);

    Binding<bool> m_launchAtLoginValue;
    SettingsServices m_services;

    QWidget* m_warning = nullptr;
    QPushButton* m_enable = nullptr;
    SettingToggle* m_launchAtLogin = nullptr;
    QComboBox* m_searchEngine = nullptr;
    SettingToggle* m_pause = nullptr;
    SettingToggle* m_showOnSelection = nullptr;
    QWidget* m_shortcutContainer = nullptr;
    ShortcutRecorderView* m_shortcutRecorder = nullptr;
    QComboBox* m_voice = nullptr;
    QPointer<QVariantAnimation> m_shortcutReveal;
    bool m_shortcutRowShown = false;
};
