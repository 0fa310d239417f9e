/*
 * Runs the launch sequence. Later steps are posted to the main queue with QPointer guards, so a
 * delegate or window manager destroyed before its task runs is skipped.
 */
#include "app/AppDelegate.h"

#include "app/DarkAppearance.h"
#include "app/SelectionGestureMonitor.h"
#include "base/BuildInfo.h"
#include "base/MainQueue.h"
#include "capture/Accessibility.h"
#include "platform/AnalyticsClient.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "windows/WindowManager.h"

#include <QPointer>

AppDelegate::AppDelegate(SettingsStore& settings, WindowManager& windowManager, AnalyticsClient& analytics,
                         Accessibility& accessibility, SelectionGestureMonitor& selectionGestureMonitor,
                         QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_windowManager(windowManager)
    , m_analytics(analytics)
    , m_accessibility(accessibility)
    , m_selectionGestureMonitor(selectionGestureMonitor)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    configureAtLaunch();
}

void AppDelegate::configureAtLaunch()
{
    // The analytics client is set up first, with the project key and endpoint from the build info.
    m_analytics.setup(BuildInfo::analyticsProjectKey(), QUrl(BuildInfo::analyticsEndpoint()));
    // An accessory application is what a tray application with only tool windows already is here.
    applyDarkAppearance();

    // A settings file that cannot be read is a known user's whose values are unknown: no welcome.
    if (m_settings.get(Keys::hasCompletedOnboarding) || !m_settings.readFailure().isEmpty()) {
        checkAccessibilityAndStartMonitoring();
        return;
    }
    // If the window manager is gone when the task runs, the onboarding window is not shown.
    QPointer<WindowManager> windowManager(&m_windowManager);
    MainQueue::post([windowManager] {
        if (windowManager)
            windowManager->showOnboardingWindow();
    });
}

void AppDelegate::checkAccessibilityAndStartMonitoring()
{
    Accessibility& accessibility = m_accessibility;
    // The alert needs a completed onboarding, so the path taken on a settings read failure without
    // that flag never shows it.
    if (!accessibility.isProcessTrusted() && m_settings.get(Keys::hasCompletedOnboarding))
        accessibility.showAccessibilityPermissionAlert();

    // The monitor task is posted before the hotkey task.
    QPointer<AppDelegate> self(this);
    MainQueue::post([self] {
        if (self)
            self->installGlobalEventMonitor();
    });
    QPointer<WindowManager> windowManager(&m_windowManager);
    MainQueue::post([windowManager] {
        if (windowManager)
            windowManager->registerHotkey();
    });
}

void AppDelegate::installGlobalEventMonitor()
{
    m_selectionGestureMonitor.installGlobalEventMonitor();
}
