#pragma once

#include <QCoreApplication>
#include <QObject>

#include <functional>

class PauseModel;
class QMenu;
class Updater;
class UrlOpener;

// The status item's menu: Settings, Check for Updates, Pause or Resume, Feedback, About and Quit.
// It is filled anew each time it opens, so the sandbox test and the pause state are current.
class MenuItemView : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> openSettings; // opens the settings window in front
        std::function<void()> showAbout;    // opens the About window in front
        std::function<void()> terminate;    // ends the application
    };

    MenuItemView(QMenu& menu, PauseModel& pause, Updater& updater, UrlOpener& openURL, Actions actions,
                 QObject* parent = nullptr);

    // Fills the menu from the current state.
    void render();

    // What the Settings, Pause or Resume, About and Quit items do; reached without the menu too, when
    // no tray shows it.
    void openSettings();
    void togglePause();
    void showAbout();
    void quit();

private:
    void addCheckForUpdates();

    QMenu& m_menu;
    PauseModel& m_pause;
    Updater& m_updater;
    UrlOpener& m_openURL;
    Actions m_actions;
};
