/*
 * Keeps at most one current controller in m_windowCtr. Every showing goes through present(), which
 * closes the previous controller, shows the new one and subscribes to its windowWillClose so the
 * manager forgets it once it closes. Bar panels reuse one cached FloatingPanel held through a
 * shared pointer; other panels and titled windows each get a window of their own. Hiding compares
 * the pointer with the current frame according to HideMode. Onboarding completion is posted back
 * to the main queue, then stores the setting, closes the window and starts monitoring.
 */
#include "windows/WindowManager.h"

#include "base/MainQueue.h"
#include "platform/Compositor.h"
#include "platform/ScreenInfo.h"
#include "platform/WindowFrame.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "windows/FloatingPanel.h"
#include "windows/PopBarWindowHidden.h"
#include "windows/TitledWindow.h"
#include "windows/WindowController.h"

#include <QLayout>
#include <QPointer>

#include <optional>

WindowManager::WindowManager(SettingsStore& settings, const ScreenInfo& screens, const Compositor& compositor,
                             const InputShape& inputShape, PopBarWindowHidden& popBarWindowHidden,
                             std::function<void()> registerHotkey, std::function<void()> showPopBarForSelection,
                             QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_screens(screens)
    , m_compositor(compositor)
    , m_inputShape(inputShape)
    , m_popBarWindowHidden(popBarWindowHidden)
    , m_registerHotkey(std::move(registerHotkey))
    , m_showPopBarForSelection(std::move(showPopBarForSelection))
{
}

WindowManager::~WindowManager() = default;

void WindowManager::showInPanel(QWidget* view, WindowType type, bool key)
{
    present(makePanel(view, type, key));
}

void WindowManager::showInPanelWithOnClose(QWidget* view, WindowType type, std::function<void()> onClose, bool key)
{
    const auto controller = makePanel(view, type, key);
    // Set before presenting, so it is in place whatever later releases the controller.
    controller->onClose = std::move(onClose);
    present(controller);
}

std::shared_ptr<WindowController> WindowManager::makePanel(QWidget* view, WindowType type, bool key)
{
    FloatingPanel* panel = nullptr;
    std::shared_ptr<WindowController> controller;
    // Only a non-key Transparent panel reuses the bar panel; a key Transparent panel gets a fresh
    // panel, just as a Closable one does.
    if (type == WindowType::Transparent && !key) {
        // The bar comes with every selection: one panel, hidden between showings, serves them all.
        closeCurrent(); // it may be showing the bar before this one
        panel = barPanel();
        panel->startAfresh();
        panel->setContentView(view);
        // Made from the shared pointer, so this controller's release empties the bar only while
        // the bar still shows this view.
        controller = WindowController::make(m_barPanel, type, m_screens);
    } else {
        panel = new FloatingPanel(key, key, m_compositor.offersTranslucency(), m_inputShape);
        controller = WindowController::make(panel, type, m_screens);
        panel->setContentView(view);
    }
    // Style sheets and fonts settle the size now: a panel that changed its size just after it was
    // first mapped could be left where the desktop put it.
    panel->ensurePolished();
    panel->layout()->activate();
    // positionNearMouse reads the current frame, so the window must already have its real size
    // here.
    panel->resize(panel->sizeHint());
    controller->positionNearMouse();
    return controller;
}

FloatingPanel* WindowManager::barPanel()
{
    const bool translucent = m_compositor.offersTranslucency();
    // A new panel replaces the cached one when compositing was turned on or off after it was
    // built; the old panel lives on while a controller still holds it.
    if (!m_barPanel || m_barPanel->translucent() != translucent)
        m_barPanel = std::make_shared<FloatingPanel>(false, false, translucent, m_inputShape);
    return m_barPanel.get();
}

void WindowManager::present(const std::shared_ptr<WindowController>& controller)
{
    // Closing before the new controller is stored keeps the old controller's windowWillClose from
    // clearing the new one.
    closeCurrent();
    controller->showWindow();
    m_windowCtr = controller;
    observeClose(controller);
}

void WindowManager::observeClose(const std::shared_ptr<WindowController>& controller)
{
    // Only one connection lives at a time, so a panel closed after it was replaced cannot reset
    // the current controller.
    QObject::disconnect(m_notificationObserver);
    m_notificationObserver = connect(controller.get(), &WindowController::windowWillClose, this,
                                     [this] { m_windowCtr.reset(); });
}

bool WindowManager::hidePopBar(HideMode mode)
{
    const auto controller = m_windowCtr;
    if (!controller)
        return false;
    // Example: a Closable answer pop-up stays put under expanded or original; only force goes on
    // to the pointer check.
    if (mode != HideMode::force && controller->type() == WindowType::Closable)
        return false;
    // The flag is set even when the pointer check then keeps the panel.
    m_popBarWindowHidden.setIsHidden(true);
    return closeIfMouseOutside(mode, controller);
}

bool WindowManager::closeIfMouseOutside(HideMode mode, const std::shared_ptr<WindowController>& controller)
{
    std::optional<QRectF> keepZone;
    // Example: for a 300×200 frame at (50,50), the panel stays while the pointer lies within
    // (−50,−50)–(450,350).
    if (mode == HideMode::expanded)
        keepZone = controller->frame().adjusted(-100, -100, 100, 100);
    else if (mode == HideMode::original)
        keepZone = controller->frame();
    const QPointF mouse = m_screens.mouseLocation();
    // Any other mode leaves keepZone empty, so the panel closes. Under original, the pointer must
    // also be over a shown part of the panel.
    if (keepZone && pointInRect(mouse, *keepZone) && (mode != HideMode::original || showsAt(*controller, mouse)))
        return false;

    // The view is taken out before closing, so the window ends up empty whether it is closed or
    // only hidden.
    controller->window()->setContentView(nullptr);
    controller->close();
    // Only the current panel is forgotten: a stale controller must not take the current one with it.
    if (m_windowCtr == controller)
        m_windowCtr.reset();
    return true;
}

// A panel cut to its shape keeps only what it shows: the strip beside the shape is the window below's.
bool WindowManager::showsAt(const WindowController& controller, QPointF mouse) const
{
    const QWindow* handle = controller.window()->windowHandle();
    // With no native window yet, the whole frame counts as shown.
    return !handle || windowShowsAt(*handle, m_screens.coordinates().toQt(mouse).toPoint());
}

void WindowManager::closePanel()
{
    closeCurrent();
}

void WindowManager::closeCurrent()
{
    const auto previous = m_windowCtr;
    if (!previous)
        return;
    // The view is emptied before closing, as in closeIfMouseOutside; the reset afterwards holds
    // even if no close signal cleared the pointer.
    previous->window()->setContentView(nullptr);
    previous->close();
    m_windowCtr.reset();
}

void WindowManager::showOnboardingWindow()
{
    // The completion may run after the manager is gone, and the QPointer then turns the call into
    // nothing. Posting the call runs finishOnboarding from the event loop rather than inside the
    // view's own handler.
    QPointer<WindowManager> manager(this);
    const auto onCompletion = [manager] {
        MainQueue::post([manager] {
            if (manager)
                manager->finishOnboarding();
        });
    };
    // Without a factory, the window shows an empty widget.
    QWidget* content = m_onboardingView ? m_onboardingView(onCompletion) : new QWidget;

    auto* window = new TitledWindow(tr("Welcome to QuillmothAI"), content, QSize(600, 800));
    // Fitted before present, so the window is first shown at its final size and place.
    window->fitOn(m_screens);

    // Whatever was shown before is closed rather than left on screen, empty and out of reach.
    present(WindowController::make(window, WindowType::Closable, m_screens));
}

void WindowManager::finishOnboarding()
{
    // Order: the setting is stored, then the window is closed, then monitoring starts if a
    // delegate was set.
    m_settings.set(Keys::hasCompletedOnboarding, true);
    closeCurrent();
    if (m_checkAccessibilityAndStartMonitoring)
        m_checkAccessibilityAndStartMonitoring();
}

void WindowManager::registerHotkey()
{
    if (m_registerHotkey)
        m_registerHotkey();
}

void WindowManager::onHotkeyDown()
{
    // The flag is cleared before the bar is asked to show, so the bar is not treated as hidden
    // when it appears.
    m_popBarWindowHidden.setIsHidden(false);
    if (m_showPopBarForSelection)
        m_showPopBarForSelection();
}
