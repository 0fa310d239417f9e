#pragma once

#include <functional>
#include <memory>

class AccessibilityBackend;
class AnalyticsClient;
class AppIdentity;
class AppRegistry;
class Clipboard;
class Clock;
class Compositor;
class GlobalInputMonitor;
class HotKeyBackend;
class InputShape;
class KeySynthesizer;
class LocationProvider;
class LoginItemService;
class NoteStore;
class NotificationCenter;
class PreferredLanguages;
class RunningApplications;
class ScreenInfo;
class SelectionReader;
class SharePicker;
class UrlOpener;
class WebPage;
class WebPageWindowFactory;

// The platform the application's services run on: the X11 and Qt implementations in the program,
// fakes in tests. Each outlives the services built on it.
struct PlatformServices {
    const Clock& clock;
    const ScreenInfo& screens;
    const Compositor& compositor;
    const InputShape& inputShape;
    AnalyticsClient& analytics;
    NotificationCenter& notifications;
    WebPageWindowFactory& webPageWindows;
    // A new page for a web-search pop-up; none when its engine cannot start here.
    std::function<std::unique_ptr<WebPage>()> makeWebPage;
    AccessibilityBackend& accessibility;
    KeySynthesizer& keys;
    Clipboard& clipboard;
    AppIdentity& appIdentity;
    SelectionReader& selectionReader;
    GlobalInputMonitor& globalInput;
    HotKeyBackend& hotKeys;
    UrlOpener& urlOpener;
    SharePicker& sharePicker;
    NoteStore& notes;
    LoginItemService& loginItems;
    RunningApplications& runningApplications;
    AppRegistry& appRegistry;
    const PreferredLanguages& languages;
    LocationProvider& location;
};
