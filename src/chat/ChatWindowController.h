#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class ChatWindowPositionManager;
class PinnedModel;

// Holds one chat window: shows it where the last chat window was left, and keeps that place up to
// date as the window moves or is resized. GUI thread only.
class ChatWindowController : public QObject {
    Q_OBJECT
public:
    // Takes over `window` and `pinnedModel`; `onClose` runs once, when the window closes.
    ChatWindowController(QWidget* window, std::function<void()> onClose, PinnedModel* pinnedModel,
                         ChatWindowPositionManager& positions);
    ~ChatWindowController() override;

    QWidget* window() const { return m_window; }
    PinnedModel* pinnedModel() const { return m_pinnedModel; }

    // A chat window that shows a result rather than a conversation of its own.
    bool resultWindow = false;
    std::function<void()> onClose;

    // Shows the window and, on the next turn of the main queue, restores its frame.
    void showWindow();
    // Places the window (see ChatWindowPositionManager::restoreFrame) once it is on screen: the
    // window manager's decorations are part of the frame and known only then.
    void restoreFrame();

    // The window's move and resize notices: each stores the frame of `object`, when it is a window,
    // on the next turn of the main queue.
    void windowDidMove(QObject* object);
    void windowDidResize(QObject* object);

signals:
    void windowWillClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void saveFrameLater(QObject* object);
    void applyPinned(bool pinned);

    QPointer<QWidget> m_window;
    PinnedModel* m_pinnedModel;
    ChatWindowPositionManager& m_positions;
    // The frames a window has before its first restore are not the user's: they are not stored.
    bool m_restored = false;
    bool m_restorePending = false;
};
