/*
 * Builds every long-lived service in the member-initialiser list. Members are initialised in
 * declaration order, each handed by reference the platform, the settings and members declared
 * earlier. Callbacks capture this and may name members built later; the window manager's, for
 * example, call globalShortcut and popBarForSelection, so they must not run before construction
 * ends. The private helpers assemble the bundles of callbacks given to streamer, speech,
 * dedicatedWindows, catalogueBehaviours and popBarMaker. EventManager alone is made on first use
 * through events(), and the view factories return a new widget on every call.
 */
#include "app/QuillmothAIServices.h"

#include "ai/AssistantInstructions.h"
#include "answer/WebSearchPopupView.h"
#include "app/FeedbackPage.h"
#include "events/EventManager.h"
#include "onboarding/OnboardingContainerView.h"
#include "platform/Paths.h"
#include "platform/WebPage.h"
#include "settings/AboutSettingsView.h"
#include "settings/ActionListView.h"
#include "settings/ApplicationActionListView.h"
#include "settings/SettingsView.h"
#include "widgets/BarGeometry.h"

#include <QCoreApplication>
#include <QEvent>

// serviceEnvironment() runs once for streamer and once for speech, giving each its own copy of the
// environment.
QuillmothAIServices::QuillmothAIServices(PlatformServices platformServices, SettingsStore& settingsStore)
    : platform(std::move(platformServices))
    , settings(settingsStore)
    , popBarWindowHidden(settings)
    , windowManager(
          settings, platform.screens, platform.compositor, platform.inputShape, popBarWindowHidden,
          [this] { globalShortcut.registerHotkey(); }, [this] { popBarForSelection.showForShortcut(gesture.hints); })
    , globalShortcut(settings, platform.hotKeys, [this] { windowManager.onHotkeyDown(); })
    , accessibility(platform.accessibility, platform.keys, platform.clipboard, platform.appIdentity)
    , capture(accessibility, platform.appIdentity, platform.selectionReader, settings)
    , location(platform.location)
    , streamer(serviceEnvironment())
    , speech(serviceEnvironment())
    , dedicatedWindows(dedicatedWindowServices())
    , catalogueBehaviours(catalogueBehaviourServices())
    , actionPreferences(settings, platform.languages)
    , plugins(actionPreferences, settings, catalogueBehaviours)
    , popBarMaker(plugins, popBarServices(), popBarWindowHidden)
    , popBarForSelection(capture, popBarMaker, windowManager)
    , selectionGestureMonitor({platform.globalInput, pause, popBarWindowHidden, windowManager, platform.screens,
                               customEditVisibility, gesture, popBarForSelection, globalShortcut})
    , shortcutRefusalNotice(globalShortcut, platform.notifications)
    , settingsWriteNotice(settings, platform.notifications)
{
    // The factory builds an onboarding view each time the window manager asks for one.
    windowManager.setOnboardingView(
        [this](std::function<void()> onCompletion) { return makeOnboardingView(std::move(onCompletion)); });
}

QuillmothAIServices::~QuillmothAIServices()
{
    // The panel shown goes while the services its view uses still exist.
    windowManager.closePanel();
    // Runs pending deleteLater deletions now, so widgets released by closePanel go before the
    // members they use are destroyed after this body.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

EventManager& QuillmothAIServices::events()
{
    // The first call creates it; later calls return the same instance while the services live.
    if (!m_events)
        m_events = std::make_unique<EventManager>(platform.analytics, platform.notifications, platform.webPageWindows);
    return *m_events;
}

QWidget* QuillmothAIServices::makeSettingsView()
{
    SettingsPages pages;
    // Pages are passed as factories, so no page widget is built here.
    pages.actions = [this] { return new ActionListView(plugins, actionPreferences, events()); };
    pages.excludedApps = [this] {
        return new ApplicationActionListView(settings, events(), platform.runningApplications, platform.appRegistry);
    };
    // events() is called directly here, so building a settings view always creates the
    // EventManager if it does not exist yet.
    return new SettingsView({settings, pause, events(), platform.loginItems, accessibility}, std::move(pages));
}

QWidget* QuillmothAIServices::makeOnboardingView(std::function<void()> onCompletion)
{
    return new OnboardingContainerView({settings, platform.loginItems, accessibility}, false, std::move(onCompletion));
}

ServiceEnvironment QuillmothAIServices::serviceEnvironment()
{
    ServiceEnvironment environment;
    environment.settings = &settings;
    environment.clock = &platform.clock;
    // Rebuilt on each call of the lambda, from the clock and location at that moment.
    environment.instructions = [this] { return buildSystemPrompt(platform.clock, location); };
    return environment;
}

DedicatedWindowServices QuillmothAIServices::dedicatedWindowServices()
{
    return {
        .windows = windowManager,
        .settings = settings,
        .screens = platform.screens,
        .streamer = streamer,
        .logFeatureUsage = [this](const QString& name) { events().logFeatureUsage(name); },
        .speechAudio =
            [this](const QString& text, std::function<void(SpeechAudio)> done) {
                // The result is delivered in the application object's context; the adapter copies
                // it into done's by-value parameter.
                speech.fetchSpeechAudio(text, QCoreApplication::instance(),
                                        [done](const SpeechAudio& result) { done(result); });
            },
        .player = AudioPlayerServices{.urlOpener = platform.urlOpener},
        .temporaryDirectory = &Paths::temporaryDirectory,
        .aboutView =
            [this] {
                // Each call makes a new About view with the version info and the feedback page
                // address.
                return new AboutSettingsView(applicationVersionInfo(), platform.urlOpener,
                                             feedbackPageURL().toString());
            },
        .clipboard = platform.clipboard,
        .sharePicker = platform.sharePicker,
        .notes = platform.notes,
        .accessibility = accessibility,
        .reportFailure =
            [this](const QString& message) {
                // Failures surface as desktop notifications under the application's name.
                platform.notifications.postNotification(QStringLiteral("QuillmothAI"), message);
            },
    };
}

CatalogueBehaviours::Services QuillmothAIServices::catalogueBehaviourServices()
{
    // The pop-bar and panel callbacks forward to windowManager and dedicatedWindows, both declared
    // before catalogueBehaviours.
    return {
        .clipboard = platform.clipboard,
        .workspace = platform.urlOpener,
        .hidePopBar = [this](HideMode mode) { windowManager.hidePopBar(mode); },
        .showInPanel = [this](QWidget* view, WindowType type, bool key) { windowManager.showInPanel(view, type, key); },
        .showPopup =
            [this](const QString& text, const LLMAction& action, bool showReadAloudOnly, bool autoPlayReadAloud) {
                dedicatedWindows.showPopup(text, action, showReadAloudOnly, autoPlayReadAloud);
            },
        .logAIFeatureUsage =
            [this](const QString& feature, const QMap<QString, QString>& properties) {
                events().logAIFeatureUsage(feature, properties);
            },
        .logFeatureUsage = [this](const QString& feature) { events().logFeatureUsage(feature); },
        .makeWebSearchPopup = [this](const QUrl& url) -> QWidget* {
            // Each web-search popup gets a new page from the platform factory, which may yield
            // none; its close action closes the whole panel.
            return new WebSearchPopupView(url, true, platform.makeWebPage(), platform.urlOpener,
                                          [this] { windowManager.closePanel(); });
        },
        .makeCustomEditBar = [this](const SelectedTextContext& ctx) { return popBarMaker.makeCustomEditBar(ctx); },
    };
}

PopBarServices QuillmothAIServices::popBarServices()
{
    PopBarServices services;
    services.pauseModel = &pause;
    // Read again at each call, never cached.
    services.showOnSelection = [this] { return popBarWindowHidden.showOnSelection(); };
    services.canShowDropdownBelow = [this](int overflowCount) {
        // Decided against the screens at call time, from the number of items that overflow.
        return canShowDropdownBelow(platform.screens, overflowCount);
    };
    // The original mode, as opposed to the force mode of closePopBar below.
    services.hidePopBarOriginal = [this] { windowManager.hidePopBar(HideMode::original); };
    // The close of a "force" hide: no keep zone, whatever the pointer.
    services.closePopBar = [this] { windowManager.hidePopBar(HideMode::force); };
    services.behaviours = &catalogueBehaviours;
    // When the smart-edit bar disappears, the remembered pointer position is dropped.
    services.smartEditDisappeared = [this] { customEditVisibility.lastMousePosition.reset(); };
    return services;
}
