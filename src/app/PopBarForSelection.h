#pragma once

#include "platform/SelectionReader.h"

#include <QObject>

#include <functional>
#include <optional>

class PopBarMaker;
class SelectionCapture;
class WindowManager;

// The one road from a selection to the bar, taken by the selection gesture and the global shortcut:
// captures the selection of the focused application off the GUI thread, then builds the bar for it
// and shows it by the pointer in a transparent panel that takes no focus. GUI thread.
class PopBarForSelection : public QObject {
    Q_OBJECT
public:
    PopBarForSelection(SelectionCapture& capture, PopBarMaker& bars, WindowManager& windows, QObject* parent = nullptr);

    // The selection gesture's bar: captures with `selectedTextHint` and the gesture's start, and
    // shows the bar when the text has at least `shortestText` characters, counted as a reader sees
    // them; then, shown or not, runs `then`. Neither runs once this object is gone.
    void show(std::optional<bool> selectedTextHint, std::optional<EventTime> gestureStart, int shortestText,
              std::function<void()> then = {});
    // The global shortcut's bar: for any text at all.
    void showForShortcut(std::optional<bool> selectedTextHint);

    // The user pressed a key: the captures under way synthesise no key and show nothing.
    void abandonCaptures();

private:
    void captureAndShow(std::optional<bool> selectedTextHint, SelectionTrigger trigger,
                        std::optional<EventTime> gestureStart, int shortestText, std::function<void()> then);

    SelectionCapture& m_capture;
    PopBarMaker& m_bars;
    WindowManager& m_windows;
};
