/*
 * Sets up the tray status item with its menu. It owns the delegate, the menu and a settings window
 * built on demand. The constructor gives the window manager its callback into the delegate before
 * checking for a tray, so that callback is in place even when it returns early. launch defers the
 * delegate's launch step to the event loop. showSettings reuses one window until it is closed.
 */
#include "app/QuillmothAIApp.h"

#include "app/AppDelegate.h"
#include "app/StatusImage.h"
#include "base/MainQueue.h"
#include "platform/Log.h"
#include "windows/TitledWindow.h"
#include "windows/WindowManager.h"

#include <QCursor>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {
QIcon trayIcon()
{
    QIcon icon;
    // One pixmap each at device pixel ratio 1 and 2, so the icon stays sharp on high-density
    // screens.
    for (qreal ratio : {1.0, 2.0})
        icon.addPixmap(QPixmap::fromImage(statusImage(QStringLiteral(":/StatusBarIcon.svg"), ratio)));
    return icon;
}
} // namespace

QuillmothAIApp::QuillmothAIApp(std::unique_ptr<AppDelegate> delegate, WindowManager& windowManager,
                               std::function<QWidget*()> settingsView, QObject* parent)
    : QObject(parent)
    , m_appDelegate(std::move(delegate))
    , m_windowManager(windowManager)
    , m_settingsView(std::move(settingsView))
    , m_menu(std::make_unique<QMenu>())
{
    // Captures the raw delegate pointer, which stays valid while m_appDelegate owns the delegate.
    windowManager.setAppDelegate(
        [delegate = m_appDelegate.get()] { delegate->checkAccessibilityAndStartMonitoring(); });

    // With no tray, m_statusItem stays null, and callers of statusItem() must check for that.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        logWarning(QStringLiteral("No system tray: the status item is not shown. Start QuillmothAI again to open its "
                                  "settings; its entry in the applications menu also offers Settings, Pause/Resume, "
                                  "About and Quit"));
        return;
    }
    m_statusItem = new QSystemTrayIcon(trayIcon(), this);
    m_statusItem->setToolTip(QStringLiteral("QuillmothAI"));
    m_statusItem->setContextMenu(m_menu.get());
    // A click opens the menu too, as a pull-down under the status item.
    connect(m_statusItem, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Other activations are left alone: the context menu set above already covers them.
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    m_statusItem->show();
}

QuillmothAIApp::~QuillmothAIApp() = default;

void QuillmothAIApp::launch()
{
    AppDelegate* delegate = m_appDelegate.get();
    // Deferred to the next turn of the loop, so the caller finishes its own start-up first.
    MainQueue::post([delegate] { delegate->applicationDidFinishLaunching(); });
}

void QuillmothAIApp::showSettings()
{
    // m_settingsWindow is a QPointer: once WA_DeleteOnClose deletes the closed window it reads
    // null, and the next call builds a fresh one.
    if (!m_settingsWindow) {
        QWidget* view = m_settingsView();
        // The window starts at the view's own size; fitOn then fits it to the screens.
        auto* window = new TitledWindow(tr("QuillmothAI Settings"), view, view->size());
        window->fitOn(m_windowManager.screens());
        window->setAttribute(Qt::WA_DeleteOnClose);
        m_settingsWindow = window;
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}
