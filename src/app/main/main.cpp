#include "actions/ActionPreferences.h"
#include "ai/CertificateTrust.h"
#include "answer/DedicatedWindows.h"
#include "app/AppDelegate.h"
#include "app/MenuItemView.h"
#include "app/QuillmothAIApp.h"
#include "app/QuitOnSignal.h"
#include "app/SelectionGestureMonitor.h"
#include "app/ShortcutRefusalNotice.h"
#include "app/SingleInstance.h"
#include "app/main/LiveActions.h"
#include "app/main/WebEngineWindow.h"
#include "capture/Accessibility.h"
#include "events/EventManager.h"
#include "platform/Clock.h"
#include "platform/Installed.h"
#include "platform/Log.h"
#include "platform/MainQueue.h"
#include "platform/Updater.h"
#include "platform/qt/DBusNotificationCenter.h"
#include "platform/qt/HttpAnalyticsClient.h"
#include "platform/qt/MarkdownNoteStore.h"
#include "platform/qt/MenuSharePicker.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/XdgLoginItemService.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/DesktopAppRegistry.h"
#include "platform/x11/X11AccessibilityBackend.h"
#include "platform/x11/X11AppIdentity.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11HotKeyBackend.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11SelectionReader.h"
#include "shared/PauseModel.h"
#include "settings/ActionListView.h"
#include "settings/ApplicationActionListView.h"
#include "settings/SettingsView.h"
#include "shared/SettingsStore.h"
#include "windows/WindowManager.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The notification web window's engine shares its OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuillmothAI"));
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start hands its request to the running instance and ends at once.
    const SingleInstance::Request request = SingleInstance::requestFrom(QApplication::arguments());
    SingleInstance instance;
    if (!instance.claim(request))
        return 0;
    if (request == SingleInstance::Request::pauseResume || request == SingleInstance::Request::quit) {
        logLine(QStringLiteral("QuillmothAI is not running"));
        return 0;
    }
    quitOnTerminationSignals();
    trustCertificatesFromEnvironment();

    QtScreenInfo screens;
    X11Compositor compositor;
    HttpAnalyticsClient analytics(Clock::system());
    DBusNotificationCenter notifications;
    WebEngineWindows webPages;
    Installed<ScreenInfo>::set(screens);
    Installed<Compositor>::set(compositor);
    Installed<AnalyticsClient>::set(analytics);
    Installed<NotificationCenter>::set(notifications);
    Installed<WebPageWindowFactory>::set(webPages);

    AtSpiClient atSpi;
    X11AccessibilityBackend accessibilityBackend(atSpi);
    X11KeySynthesizer keys;
    X11Clipboard clipboard;
    X11AppIdentity appIdentity;
    X11SelectionReader selectionReader(atSpi, clipboard);
    Installed<AccessibilityBackend>::set(accessibilityBackend);
    Installed<KeySynthesizer>::set(keys);
    Installed<Clipboard>::set(clipboard);
    Installed<AppIdentity>::set(appIdentity);
    Installed<SelectionReader>::set(selectionReader);

    X11GlobalInputMonitor globalInput;
    X11HotKeyBackend hotKeys;
    Installed<GlobalInputMonitor>::set(globalInput);
    Installed<HotKeyBackend>::set(hotKeys);

    QtUrlOpener urlOpener;
    MenuSharePicker sharePicker(clipboard, urlOpener);
    MarkdownNoteStore notes(MarkdownNoteStore::defaultFolder(), urlOpener);
    Installed<UrlOpener>::set(urlOpener);
    Installed<SharePicker>::set(sharePicker);
    Installed<NoteStore>::set(notes);

    LiveActions actions(clipboard, urlOpener);
    Installed<PopBarMaker>::set(actions.popBarMaker());

    WindowManager& windowManager = WindowManager::shared();
    XdgLoginItemService loginItems;
    // The shared services are first used when the window opens.
    DesktopAppRegistry appRegistry;
    X11RunningApplications runningApps(appRegistry);
    const auto settingsView = [&]() -> QWidget* {
        SettingsPages pages;
        pages.actions = [&actions] {
            return new ActionListView(actions.plugins(), ActionPreferences::shared(), EventManager::shared());
        };
        pages.excludedApps = [&runningApps, &appRegistry] {
            return new ApplicationActionListView(SettingsStore::shared(), EventManager::shared(), runningApps,
                                                 appRegistry);
        };
        return new SettingsView({SettingsStore::shared(), PauseModel::shared(), EventManager::shared(), loginItems,
                                 Accessibility::shared(), [&windowManager] { windowManager.registerHotkey(); }},
                                std::move(pages));
    };
    QuillmothAIApp quillmoth(std::make_unique<AppDelegate>(SettingsStore::shared(), windowManager, analytics,
                                                           &Accessibility::shared, &SelectionGestureMonitor::shared),
                             windowManager, settingsView);
    NoUpdater updater;
    MenuItemView menu(quillmoth.menu(), PauseModel::shared(), updater, urlOpener,
                      {[&quillmoth] { quillmoth.showSettings(); }, [] { DedicatedWindows::shared().showAboutWindow(); },
                       [] { QCoreApplication::quit(); }});
    instance.setActions({[&menu] { menu.openSettings(); }, [&menu] { menu.togglePause(); }, [&menu] { menu.quit(); }});
    ShortcutRefusalNotice shortcutRefusal(windowManager, notifications);
    quillmoth.launch();
    if (request == SingleInstance::Request::settings)
        MainQueue::post([&menu] { menu.openSettings(); });
    return finishQuitting(QApplication::exec());
}
