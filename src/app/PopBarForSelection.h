#pragma once

#include "capture/GestureHints.h"
#include "platform/SelectionReader.h"

#include <QObject>

#include <functional>
#include <memory>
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

    // Asks the hints of a drag that begins now, off the GUI thread (SelectionCapture::takeHints).
    void takeHints(std::shared_ptr<GestureHints> hints);

    // The selection gesture's bar: captures with the gesture's hints and start (a drag-select only
    // where the hints say it went over text, and only what it selected), and shows the bar when the
    // text shows at least `shortestText` characters (showsAtLeastCharacters: white space alone shows
    // none); then, shown or not, runs `then`. Neither runs once this object is gone.
    void show(std::shared_ptr<const GestureHints> hints, bool dragSelection, std::optional<EventTime> gestureStart,
              int shortestText, std::function<void()> then = {});
    // The global shortcut's bar, with the hints the last gesture left: for any text that shows a character.
    void showForShortcut(std::shared_ptr<const GestureHints> hints);

    // The user pressed a key: the captures under way synthesise no key and show nothing.
    void abandonCaptures();

private:
    void captureAndShow(std::shared_ptr<const GestureHints> hints, SelectionTrigger trigger,
                        std::optional<EventTime> gestureStart, int shortestText, std::function<void()> then);

    SelectionCapture& m_capture;
    PopBarMaker& m_bars;
    WindowManager& m_windows;
};
