#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AppDelegate;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class WindowManager;

// The application: the status item in the tray with its menu, and the settings window. It owns the
// application delegate and hands it to the window manager as soon as it exists, tray or no tray.
class QuillmothAIApp : public QObject {
    Q_OBJECT
public:
    // `settingsView` builds the content of a new settings window.
    QuillmothAIApp(std::unique_ptr<AppDelegate> delegate, WindowManager& windowManager,
                   std::function<QWidget*()> settingsView, QObject* parent = nullptr);
    ~QuillmothAIApp() override;

    // The status item's menu, which the menu-bar menu fills.
    QMenu& menu() const { return *m_menu; }
    // Absent when the desktop has no tray.
    QSystemTrayIcon* statusItem() const { return m_statusItem; }

    // Opens the settings window, building it when none is open, fitted to the screen; closing it
    // deletes it.
    void showSettings();

    // Runs the delegate's end of launching on the next turn of the event loop.
    void launch();

private:
    std::unique_ptr<AppDelegate> m_appDelegate;
    WindowManager& m_windowManager;
    std::function<QWidget*()> m_settingsView;
    std::unique_ptr<QMenu> m_menu;
    QSystemTrayIcon* m_statusItem = nullptr;
    QPointer<QWidget> m_settingsWindow;
};
