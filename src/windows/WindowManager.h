#pragma once

#include "windows/HideMode.h"
#include "windows/WindowType.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>

class Compositor;
class FloatingPanel;
class InputShape;
class PopBarWindowHidden;
class ScreenInfo;
class SettingsStore;
class WindowController;

// The single owner of the one panel or window shown at a time: it builds each panel, places it by the
// pointer, closes the one shown before, forgets it when it closes, and hides it on request.
// GUI thread only.
class WindowManager : public QObject {
    Q_OBJECT
public:
    // The global shortcut is the application's: `registerHotkey` registers it, and
    // `showPopBarForSelection` is what a press does once it has cleared the hidden flag.
    WindowManager(SettingsStore& settings, const ScreenInfo& screens, const Compositor& compositor,
                  const InputShape& inputShape, PopBarWindowHidden& popBarWindowHidden,
                  std::function<void()> registerHotkey, std::function<void()> showPopBarForSelection,
                  QObject* parent = nullptr);
    ~WindowManager() override;

    // The application delegate's start of the selection services, set once at start-up; run when
    // onboarding ends.
    void setAppDelegate(std::function<void()> checkAccessibilityAndStartMonitoring)
    {
        m_checkAccessibilityAndStartMonitoring = std::move(checkAccessibilityAndStartMonitoring);
    }

    // Builds the onboarding window's content, whose "Finish" runs `onCompletion` last.
    using OnboardingViewFactory = std::function<QWidget*(std::function<void()> onCompletion)>;
    void setOnboardingView(OnboardingViewFactory factory) { m_onboardingView = std::move(factory); }

    // The screens the windows are placed on.
    const ScreenInfo& screens() const { return m_screens; }

    // The controller of the current panel or window; none when nothing is shown.
    std::shared_ptr<WindowController> windowCtr() const { return m_windowCtr; }

    virtual void showOnboardingWindow();
    // Hides the current panel as `mode` says; true when it was closed. A `Closable` panel yields
    // only to "force".
    virtual bool hidePopBar(HideMode mode);
    // Shows `view` (taken over) in a new floating panel by the pointer, closing the panel shown before.
    virtual void showInPanel(QWidget* view, WindowType type, bool key);
    virtual void showInPanelWithOnClose(QWidget* view, WindowType type, std::function<void()> onClose, bool key);
    // Makes a window built elsewhere (a titled window) the current one, closing the one shown before.
    void showWindow(const std::shared_ptr<WindowController>& controller) { present(controller); }
    virtual bool closeIfMouseOutside(HideMode mode, const std::shared_ptr<WindowController>& controller);
    // Registers the global shortcut of the settings, replacing the previous one once the new one holds.
    virtual void registerHotkey();

    void closePanel();
    void finishOnboarding();
    // The global shortcut: the bar is no longer hidden, and shows for the selection's text.
    void onHotkeyDown();

private:
    bool showsAt(const WindowController& controller, QPointF mouse) const;
    std::shared_ptr<WindowController> makePanel(QWidget* view, WindowType type, bool key);
    // The bar's panel, made at its first showing and anew when the desktop's compositing changed.
    FloatingPanel* barPanel();
    void present(const std::shared_ptr<WindowController>& controller);
    void observeClose(const std::shared_ptr<WindowController>& controller);
    void closeCurrent();

    SettingsStore& m_settings;
    const ScreenInfo& m_screens;
    const Compositor& m_compositor;
    const InputShape& m_inputShape;
    PopBarWindowHidden& m_popBarWindowHidden;
    std::function<void()> m_registerHotkey;
    std::function<void()> m_showPopBarForSelection;
    std::function<void()> m_checkAccessibilityAndStartMonitoring;
    OnboardingViewFactory m_onboardingView;
    QMetaObject::Connection m_notificationObserver;
    std::shared_ptr<WindowController> m_windowCtr;
    std::shared_ptr<FloatingPanel> m_barPanel;
};
