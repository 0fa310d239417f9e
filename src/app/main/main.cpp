/*
 * Runs the program. It settles single-instance ownership first, then builds the platform objects
 * as locals of main and hands them by reference to the service graph, the app and its menu, and
 * runs the event loop. Because they are locals, they are destroyed in reverse order on return, so
 * the services and the app go before the platform objects they refer to. After the loop ends, key
 * synthesis is stopped and pooled tasks are awaited before the runtime folder is cleared.
 */
#include "ai/ServiceRequests.h"
#include "app/AppDelegate.h"
#include "app/ApplicationIcon.h"
#include "app/MenuItemView.h"
#include "app/QuillmothAIApp.h"
#include "app/QuillmothAIServices.h"
#include "app/QuitOnSignal.h"
#include "app/SingleInstance.h"
#include "base/MainQueue.h"
#include "platform/Clock.h"
#include "platform/LocationProvider.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PluginModule.h"
#include "platform/PreferredLanguages.h"
#include "platform/ProgramBuild.h"
#include "platform/Updater.h"
#include "platform/qt/DBusNotificationCenter.h"
#include "platform/qt/HttpAnalyticsClient.h"
#include "platform/qt/MarkdownNoteStore.h"
#include "platform/qt/MenuSharePicker.h"
#include "platform/qt/OnDemandWebEngine.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/XdgLoginItemService.h"
#include "platform/x11/AtSpiClient.h"
#include "platform/x11/DesktopAppRegistry.h"
#include "platform/x11/RemappedKeys.h"
#include "platform/x11/X11AccessibilityBackend.h"
#include "platform/x11/X11AppIdentity.h"
#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11GlobalInputMonitor.h"
#include "platform/x11/X11HotKeyBackend.h"
#include "platform/x11/X11InputShape.h"
#include "platform/x11/X11KeySynthesizer.h"
#include "platform/x11/X11RunningApplications.h"
#include "platform/x11/X11SelectionReader.h"
#include "shared/SettingsStore.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    writeLogLinesWithoutCategory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuillmothAI"));
    // Closing the last window does not end the program. It quits only from the menu, a quit
    // request or a termination signal.
    QApplication::setQuitOnLastWindowClosed(false);
    setApplicationIcon();

    // A second start hands its request to the running instance and ends at once.
    const SingleInstance::Request request = SingleInstance::requestFrom(QApplication::arguments());
    SingleInstance instance;
    // False means another instance took the request, so this start ends before building anything.
    if (!instance.claim(request))
        return 0;
    // Reaching here means this process owns the name, so no instance was running and there is
    // nothing to pause or quit. The process ends at once, which also gives up the name.
    if (request == SingleInstance::Request::pauseResume || request == SingleInstance::Request::quit) {
        logInfo(QStringLiteral("QuillmothAI is not running"));
        return 0;
    }
    // Installed only once this process is known to be the one that runs.
    quitOnTerminationSignals();

    QtScreenInfo screens;
    X11Compositor compositor;
    X11InputShape inputShape;
    // Usage events are sent through postUsageEvent and timed by the system clock.
    HttpAnalyticsClient analytics(Clock::system(), postUsageEvent);
    DBusNotificationCenter notifications;
    OnDemandWebEngine webEngine(PluginModule::path(QStringLiteral(QUILLMOTH_WEBENGINE_MODULE)), programBuild());

    AtSpiClient atSpi;
    X11AccessibilityBackend accessibilityBackend(atSpi);
    X11KeySynthesizer keys;
    X11Clipboard clipboard;
    X11AppIdentity appIdentity(atSpi);
    X11SelectionReader selectionReader(atSpi, clipboard);

    X11GlobalInputMonitor globalInput;
    // The screen info is given the input monitor so that it can follow the pointer from its
    // events.
    screens.followPointer(&globalInput);
    X11HotKeyBackend hotKeys;

    QtUrlOpener urlOpener;
    MenuSharePicker sharePicker(clipboard, urlOpener, notifications);
    MarkdownNoteStore notes(MarkdownNoteStore::defaultFolder(), urlOpener);
    XdgLoginItemService loginItems;
    DesktopAppRegistry appRegistry;
    X11RunningApplications runningApps(appRegistry);

    // Read from the user's settings file before the services are built, since they are built over
    // it.
    SettingsStore settings(SettingsStore::userFile());
    QuillmothAIServices services(
        {
            .clock = Clock::system(),
            .screens = screens,
            .compositor = compositor,
            .inputShape = inputShape,
            .analytics = analytics,
            .notifications = notifications,
            .webPageWindows = webEngine,
            .makeWebPage = [&webEngine] { return webEngine.makePage(); },
            .accessibility = accessibilityBackend,
            .keys = keys,
            .clipboard = clipboard,
            .appIdentity = appIdentity,
            .selectionReader = selectionReader,
            .globalInput = globalInput,
            .hotKeys = hotKeys,
            .urlOpener = urlOpener,
            .sharePicker = sharePicker,
            .notes = notes,
            .loginItems = loginItems,
            .runningApplications = runningApps,
            .appRegistry = appRegistry,
            .languages = PreferredLanguages::system(),
            .location = LocationProvider::system(),
        },
        settings);

    WindowManager& windowManager = services.windowManager;
    // The app owns the delegate; the settings view is made on demand through the factory.
    QuillmothAIApp quillmoth(std::make_unique<AppDelegate>(services.settings, windowManager, analytics,
                                                           services.accessibility, services.selectionGestureMonitor),
                             windowManager, [&services] { return services.makeSettingsView(); });
    NoUpdater updater;
    MenuItemView menu(quillmoth.menu(), services.pause, updater, urlOpener,
                      {[&quillmoth] { quillmoth.showSettings(); },
                       [&services] { services.dedicatedWindows.showAboutWindow(); }, [] { QCoreApplication::quit(); }});
    // Requests from later starts go through the menu, so they behave as if chosen from it.
    instance.setActions({[&menu] { menu.openSettings(); }, [&menu] { menu.togglePause(); },
                         [&menu] { menu.showAbout(); }, [&menu] { menu.quit(); }});
    quillmoth.launch();
    // Posted so that they run after launch, once the event loop is running.
    if (request == SingleInstance::Request::settings)
        MainQueue::post([&menu] { menu.openSettings(); });
    if (request == SingleInstance::Request::about)
        MainQueue::post([&menu] { menu.showAbout(); });
    const int status = QApplication::exec();
    // An answer still being typed must not outlive the process with a key held down.
    keys.stop();
    const int exitStatus = finishQuitting(status);
    // The pool's tasks, which write speech files, are done: nothing of ours stays in the runtime folder
    // but the journals of remapped keys, which another run (or ours, left unable to unmap) still needs.
    Paths::removeTemporaryDirectory({RemappedKeys::journalNameFilter()});
    return exitStatus;
}
