#pragma once

#include "actions/ActionPreferences.h"
#include "actions/CustomEditActionVisibilityModel.h"
#include "actions/PluginManager.h"
#include "ai/LocationManager.h"
#include "ai/SpeechService.h"
#include "answer/DedicatedWindows.h"
#include "answer/OpenAIAnswerStreamer.h"
#include "app/GlobalShortcut.h"
#include "app/PlatformServices.h"
#include "app/PopBarForSelection.h"
#include "app/SelectionGestureMonitor.h"
#include "app/SettingsWriteNotice.h"
#include "app/ShortcutRefusalNotice.h"
#include "behaviours/CatalogueBehaviours.h"
#include "capture/Accessibility.h"
#include "capture/SelectionCapture.h"
#include "capture/SelectionGesture.h"
#include "popbar/SelectionPopBarMaker.h"
#include "shared/PauseModel.h"
#include "windows/PopBarWindowHidden.h"
#include "windows/WindowManager.h"

#include <memory>

class EventManager;
class SettingsStore;

// The application's object graph in one place: every long-lived service, built on the platform and
// the settings it is given, each handed the others it uses. Start-up builds it on the real platform,
// tests on fakes. While it lives, the services the code names by `shared()` (WindowManager,
// PauseModel, PopBarWindowHidden, Accessibility, ActionPreferences, LocationManager, EventManager)
// are its own. GUI thread; one at a time.
class QuillmothAIServices {
public:
    QuillmothAIServices(PlatformServices platform, SettingsStore& settings);
    ~QuillmothAIServices();
    QuillmothAIServices(const QuillmothAIServices&) = delete;
    QuillmothAIServices& operator=(const QuillmothAIServices&) = delete;

    // Made by its first user: making it asks for permission to show notifications.
    EventManager& events();

    // The content of a new settings window, with its Actions and Excluded Apps pages.
    QWidget* makeSettingsView();
    // The content of a new onboarding window; its "Finish" runs `onCompletion` last.
    QWidget* makeOnboardingView(std::function<void()> onCompletion);

    // In the order they are built; each uses only those above it.
    const PlatformServices platform;
    SettingsStore& settings;
    PauseModel pause;
    PopBarWindowHidden popBarWindowHidden;
    SelectionGestureState gesture;
    CustomEditActionVisibilityModel customEditVisibility;
    WindowManager windowManager;
    GlobalShortcut globalShortcut;
    Accessibility accessibility;
    SelectionCapture capture;
    LocationManager location;
    OpenAIAnswerStreamer streamer;
    SpeechService speech;
    DedicatedWindows dedicatedWindows;
    CatalogueBehaviours catalogueBehaviours;
    ActionPreferences actionPreferences;
    PluginManager plugins;
    SelectionPopBarMaker popBarMaker;
    PopBarForSelection popBarForSelection;
    SelectionGestureMonitor selectionGestureMonitor;
    ShortcutRefusalNotice shortcutRefusalNotice;
    SettingsWriteNotice settingsWriteNotice;

private:
    ServiceEnvironment serviceEnvironment();
    DedicatedWindowServices dedicatedWindowServices();
    CatalogueBehaviours::Services catalogueBehaviourServices();
    PopBarServices popBarServices();

    std::unique_ptr<EventManager> m_events;
};
