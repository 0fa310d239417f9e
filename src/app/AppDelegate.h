#pragma once

#include <QObject>

class Accessibility;
class AnalyticsClient;
class SelectionGestureMonitor;
class SettingsStore;
class WindowManager;

// The launch sequence: set up the analytics client and the dark appearance, then either open the
// onboarding window (first start: no settings file, or one without a finished onboarding) or start the
// selection services.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    AppDelegate(SettingsStore& settings, WindowManager& windowManager, AnalyticsClient& analytics,
                Accessibility& accessibility, SelectionGestureMonitor& selectionGestureMonitor,
                QObject* parent = nullptr);

    void applicationDidFinishLaunching();
    void configureAtLaunch();

    // Tests the accessibility trust without prompting, shows the accessibility alert when trust is
    // missing after onboarding, then starts the selection services: the global event monitor and
    // then the global shortcut, each on a later turn of the main queue.
    void checkAccessibilityAndStartMonitoring();
    void installGlobalEventMonitor();

private:
    SettingsStore& m_settings;
    WindowManager& m_windowManager;
    AnalyticsClient& m_analytics;
    Accessibility& m_accessibility;
    SelectionGestureMonitor& m_selectionGestureMonitor;
};
