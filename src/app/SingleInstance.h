#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

// One running QuillmothAI per session, reachable without a tray: the first start owns a name on the
// session bus; a later start hands its request over to the running one and ends. The desktop
// file's actions start the program with a request each.
class SingleInstance : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "quillmothai.QuillmothAI")
public:
    enum class Request { start, settings, pauseResume, about, quit };

    // "--settings", "--pause-resume", "--about" or "--quit" on the command line; a plain start otherwise.
    static Request requestFrom(const QStringList& arguments);

    struct Actions {
        std::function<void()> openSettings;
        std::function<void()> togglePause;
        std::function<void()> showAbout;
        std::function<void()> quit;
    };

    explicit SingleInstance(QObject* parent = nullptr);

    // True when this process is the one to run: it now owns the name (or there is no session bus).
    // False when another instance holds the name: it has been handed `request` (a plain start opens
    // its settings window), and this process should end.
    bool claim(Request request);

    // What the requests of later starts do; GUI thread.
    void setActions(Actions actions) { m_actions = std::move(actions); }

public slots:
    // The requests, as the bus delivers them.
    void Settings();
    void PauseResume();
    void About();
    void Quit();

private:
    Actions m_actions;
};
