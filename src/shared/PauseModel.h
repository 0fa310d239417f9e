#pragma once

#include <QObject>

// The user's switch that stops the global event monitor from reacting. Never stored: every launch
// starts unpaused. Touched on the GUI thread only.
class PauseModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool pause READ pause WRITE setPause NOTIFY pauseChanged)
public:
    using QObject::QObject;

    bool pause() const { return m_pause; }
    void setPause(bool pause);

signals:
    void pauseChanged(bool pause);

private:
    bool m_pause = false;
};
