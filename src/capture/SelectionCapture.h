#pragma once

#include "capture/GestureHints.h"
#include "capture/SelectedTextContext.h"
#include "platform/SelectionReader.h"

#include <QFuture>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Accessibility;
class AppIdentity;
class SettingsStore;

// Reads what the user selected in the application that holds the focus, with a little context.
class SelectionCapture {
public:
    using Wait = std::function<void(std::chrono::milliseconds)>;

    SelectionCapture(Accessibility& accessibility, AppIdentity& identity, SelectionReader& reader,
                     SettingsStore& settings, Wait wait = sleepFor);
    ~SelectionCapture();

    // Runs the capture on the capture thread. `selectedTextHint`: whether the element focused at the
    // gesture's first drag offered the selected text (none when not probed). `gestureStart`: when
    // the gesture began (none on the shortcut's road); a selection the application made since then
    // is read at once, and after a drag no other is. The result is none when the capture is refused
    // or abandoned; get it back on the GUI thread with `future.then(context, handler)`.
    QFuture<std::optional<SelectedTextContext>> capture(std::optional<bool> selectedTextHint, SelectionTrigger trigger,
                                                        std::optional<EventTime> gestureStart = std::nullopt);

    // Fills `hints` for a drag that begins now, on the capture thread: the GUI thread never waits for
    // the accessibility bus. The captures asked for afterwards run after it and read them there.
    void takeHints(std::shared_ptr<GestureHints> hints);

    // A capture with the hints of a gesture (none when no drag asked for them), read when it runs.
    // A drag is refused when the hints tell that it did not go over text (isDragOverText), and takes
    // only a selection made during it when they cannot tell where it began (dragStartIsUnknown).
    QFuture<std::optional<SelectedTextContext>> capture(std::shared_ptr<const GestureHints> hints,
                                                        SelectionTrigger trigger,
                                                        std::optional<EventTime> gestureStart = std::nullopt);

    // The capture itself, on the calling thread (never the GUI thread: it waits on other programs).
    // Captures run one at a time: each may borrow the clipboard and must put it back before the next
    // one saves it. A capture that waited while a newer one was asked for is refused: only the
    // newest selection matters, and a burst of gestures must not run one after another.
    std::optional<SelectedTextContext> captureHere(std::optional<bool> selectedTextHint,
                                                   SelectionTrigger trigger = SelectionTrigger::keys,
                                                   std::optional<EventTime> gestureStart = std::nullopt);

    // The user pressed a key: the captures asked for before it are abandoned, since a key they
    // synthesised would mix with what the user types. Any thread.
    void abandonCaptures();

    // Blocks until the captures asked for have ended: for quitting, and for tests.
    void waitForCaptures();

    QString frontmostBundleIdentifier();

    static void sleepFor(std::chrono::milliseconds duration);

private:
    std::optional<SelectedTextContext> run(std::optional<bool> selectedTextHint, SelectionTrigger trigger,
                                           std::optional<EventTime> gestureStart, uint64_t keyPressesBefore,
                                           uint64_t ticket, bool onlyMadeDuringGesture);
    // The route's result; none when the capture was abandoned while it waited.
    std::optional<SelectionReadResult> read(const FrontmostApplication& source, std::optional<bool> selectedTextHint,
                                            SelectionTrigger trigger, std::optional<EventTime> gestureStart,
                                            const SelectionReader::Abandoned& abandoned);
    // After a drag that may have begun off text: only a selection the application made since the
    // drag began, waited for a while; none when there is none.
    std::optional<SelectionReadResult> readMadeDuringGesture(const FrontmostApplication& source,
                                                             std::optional<EventTime> gestureStart);

    Accessibility& m_accessibility;
    AppIdentity& m_identity;
    SelectionReader& m_reader;
    SettingsStore& m_settings;
    Wait m_wait;
    std::mutex m_oneAtATime;
    std::atomic<uint64_t> m_newest = 0;
    std::atomic<uint64_t> m_keyPresses = 0;
    std::atomic<bool> m_closing = false;
    // One thread that lives as long as this object, so that what the reader keeps for its thread
    // (an open connection to the desktop) serves every capture. Last: its task uses the members above.
    QThreadPool m_captureThread;
};
