/*
 * Carries a selection to the pop bar. Both entry points funnel into captureAndShow and differ only
 * in trigger, gesture start, minimum length and follow-up. The capture's result is first filtered
 * by character count wherever the capture finished. It is then continued on this object's thread,
 * where the bar is built and shown and the trust read is queued. takeHints and abandonCaptures
 * pass straight through to the capture.
 */
#include "app/PopBarForSelection.h"

#include "ai/ServiceRequests.h"
#include "base/MainQueue.h"
#include "capture/SelectionCapture.h"
#include "popbar/PopBarMaker.h"
#include "shared/CharacterCount.h"
#include "windows/WindowManager.h"

PopBarForSelection::PopBarForSelection(SelectionCapture& capture, PopBarMaker& bars, WindowManager& windows,
                                       QObject* parent)
    : QObject(parent)
    , m_capture(capture)
    , m_bars(bars)
    , m_windows(windows)
{
}

void PopBarForSelection::takeHints(std::shared_ptr<GestureHints> hints)
{
    m_capture.takeHints(std::move(hints));
}

void PopBarForSelection::showForShortcut(std::shared_ptr<const GestureHints> hints)
{
    // The shortcut has no gesture start, needs a single visible character and runs nothing
    // afterwards.
    captureAndShow(std::move(hints), SelectionTrigger::shortcut, std::nullopt, 1, {});
}

void PopBarForSelection::show(std::shared_ptr<const GestureHints> hints, bool dragSelection,
                              std::optional<EventTime> gestureStart, int shortestText, std::function<void()> then)
{
    // A drag with shortestText 3, for example, shows the bar only when the captured text shows at
    // least three characters.
    captureAndShow(std::move(hints), dragSelection ? SelectionTrigger::drag : SelectionTrigger::keys, gestureStart,
                   shortestText, std::move(then));
}

void PopBarForSelection::abandonCaptures()
{
    m_capture.abandonCaptures();
}

void PopBarForSelection::captureAndShow(std::shared_ptr<const GestureHints> hints, SelectionTrigger trigger,
                                        std::optional<EventTime> gestureStart, int shortestText,
                                        std::function<void()> then)
{
    m_capture
        .capture(std::move(hints), trigger, gestureStart)
        // Where the capture ended, not on the GUI thread: a selection of megabytes takes a while to count.
        .then([shortestText](std::optional<SelectedTextContext> captured) {
            // A failed capture and too short a text both become nullopt, so the next step handles
            // one case.
            return captured && showsAtLeastCharacters(captured->Text, shortestText) ? captured : std::nullopt;
        })
        .then(this, [this, then = std::move(then)](const std::optional<SelectedTextContext>& shown) {
            if (shown) {
                m_windows.showInPanel(m_bars.makePopBar(*shown), WindowType::Transparent, false);
                // An action of the bar may soon reach the service over TLS: the trust is read once the
                // bar is on screen.
                MainQueue::post(readServiceTrustInBackground);
            }
            // Runs whether or not a bar was shown, and after the bar when there is one.
            if (then)
                then();
        });
}
