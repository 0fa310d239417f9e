/*
 * Runs selection captures on a single long-lived pool thread, reading the selection directly or by
 * copying it, then adds the links and address found in the text. Each request takes a ticket from
 * m_newest and a snapshot of m_keyPresses; a capture whose ticket is no longer the newest is
 * refused, and one whose snapshot has changed is abandoned. Hint probes are queued on the same
 * thread, so the captures queued after them see the hints. m_oneAtATime keeps reads from
 * overlapping with captureHere calls on other threads.
 */
#include "capture/SelectionCapture.h"

#include "capture/Accessibility.h"
#include "capture/LinkDetector.h"
#include "platform/AppIdentity.h"
#include "platform/Log.h"
#include "platform/SelectionReader.h"
#include "shared/ExcludedApps.h"
#include "shared/SettingsStore.h"

#include <QThread>
#include <QtConcurrent>

namespace {
// Route B waits this long first, so the gesture's own key or button is fully released.
constexpr std::chrono::milliseconds kWaitBeforeCopy{100};
// Where the bus answered late the desktop is slow, and the program takes PRIMARY late too.
constexpr std::chrono::milliseconds kLateLookPatience = 3 * SelectionReader::newSelectionPatience;
} // namespace

SelectionCapture::SelectionCapture(Accessibility& accessibility, AppIdentity& identity, SelectionReader& reader,
                                   SettingsStore& settings, Wait wait)
    : m_accessibility(accessibility)
    , m_identity(identity)
    , m_reader(reader)
    , m_settings(settings)
    , m_wait(std::move(wait))
{
    // With one thread, tasks run in turn, so a hint probe queued before a capture has finished
    // when that capture reads its hints.
    m_captureThread.setMaxThreadCount(1);
    // A timeout of -1 keeps the idle thread alive, so the reader's per-thread state is never lost
    // to a new thread.
    m_captureThread.setExpiryTimeout(-1);
}

SelectionCapture::~SelectionCapture()
{
    // The captures and probes still queued are refused as they start: none copies or asks other
    // programs while this program quits.
    ++m_newest;
    // Hint probes still queued check this flag and skip their accessibility calls.
    m_closing = true;
}

QFuture<std::optional<SelectedTextContext>> SelectionCapture::capture(std::optional<bool> selectedTextHint,
                                                                      SelectionTrigger trigger,
                                                                      std::optional<EventTime> gestureStart)
{
    // Keys pressed from now on abandon it, and a newer capture overtakes it, however long it waits
    // for the capture thread.
    const uint64_t keyPresses = m_keyPresses;
    // Example: two gestures in a row take tickets 5 and 6; when 5 reaches the thread, m_newest is
    // already 6 and run() refuses it.
    const uint64_t ticket = ++m_newest;
    return QtConcurrent::run(&m_captureThread, [this, selectedTextHint, trigger, gestureStart, keyPresses, ticket] {
        return run(selectedTextHint, trigger, gestureStart, keyPresses, ticket, false);
    });
}

void SelectionCapture::takeHints(std::shared_ptr<GestureHints> hints)
{
    (void)QtConcurrent::run(&m_captureThread, [this, hints = std::move(hints)] {
        if (m_closing)
            return;
        hints->selectedTextHint = m_accessibility.focusedElementSupportsSelectedText();
        hints->textRoleHint = m_accessibility.isTextElementUnderMouse();
    });
}

QFuture<std::optional<SelectedTextContext>> SelectionCapture::capture(std::shared_ptr<const GestureHints> hints,
                                                                      SelectionTrigger trigger,
                                                                      std::optional<EventTime> gestureStart)
{
    const uint64_t keyPresses = m_keyPresses;
    const uint64_t ticket = ++m_newest;
    return QtConcurrent::run(&m_captureThread,
                             [this, hints = std::move(hints), trigger, gestureStart, keyPresses,
                              ticket]() -> std::optional<SelectedTextContext> {
                                 // The probe that filled them ran before, on this same thread.
                                 const GestureHints taken = hints ? *hints : GestureHints{};
                                 // Example: selectedTextHint true and textRoleHint false mean the
                                 // focused element offered text but the drag did not begin over
                                 // text, so nothing is read.
                                 if (trigger == SelectionTrigger::drag && !isDragOverText(taken)) {
                                     logDebug(QStringLiteral("A drag that began off text selects nothing to show"));
                                     return std::nullopt;
                                 }
                                 // A sandbox reads nothing directly: there the copy route is the only one.
                                 const bool onlyMadeDuringGesture = trigger == SelectionTrigger::drag
                                     && dragStartIsUnknown(taken) && !Accessibility::isSandboxed();
                                 return run(taken.selectedTextHint, trigger, gestureStart, keyPresses, ticket,
                                            onlyMadeDuringGesture);
                             });
}

std::optional<SelectedTextContext> SelectionCapture::captureHere(std::optional<bool> selectedTextHint,
                                                                 SelectionTrigger trigger,
                                                                 std::optional<EventTime> gestureStart)
{
    // Taking a ticket here also makes every capture still queued on the pool stale.
    return run(selectedTextHint, trigger, gestureStart, m_keyPresses, ++m_newest, false);
}

void SelectionCapture::abandonCaptures()
{
    // Each capture compares its snapshot with this counter; a snapshot of 3 against a counter of 4
    // makes abandoned() true.
    ++m_keyPresses;
}

std::optional<SelectedTextContext> SelectionCapture::run(std::optional<bool> selectedTextHint, SelectionTrigger trigger,
                                                         std::optional<EventTime> gestureStart,
                                                         uint64_t keyPressesBefore, uint64_t ticket,
                                                         bool onlyMadeDuringGesture)
{
    if (ticket != m_newest)
        return std::nullopt;
    // Evaluated at each call, so it sees key presses that arrive while the capture runs.
    const SelectionReader::Abandoned abandoned = [this, keyPressesBefore] { return m_keyPresses != keyPressesBefore; };
    if (!m_accessibility.isProcessTrusted())
        return std::nullopt;

    SelectedTextContext context = SelectedTextContext::defaultValue();
    const FrontmostApplication source = m_identity.frontmostApplication();
    context.BundleID = source.applicationId;
    if (ExcludedApps::read(m_settings).contains(context.BundleID))
        return std::nullopt;
    // A selection in this program's own window is never captured.
    if (context.BundleID == context.SelfBundleID)
        return std::nullopt;

    SelectionReadResult result;
    {
        const std::lock_guard oneAtATime(m_oneAtATime);
        // Checked again under the lock: a capture that waited here while another one ran may have
        // been overtaken meanwhile.
        if (ticket != m_newest)
            return std::nullopt;
        // A drag of unknown start takes only a selection made during it; every other capture goes
        // through read().
        const std::optional<SelectionReadResult> got = onlyMadeDuringGesture
            ? readMadeDuringGesture(source, gestureStart)
            : read(source, selectedTextHint, trigger, gestureStart, abandoned);
        if (!got)
            return std::nullopt;
        result = *got;
        // Recorded for any read that was not refused, a failed one included, so insertion goes
        // back to the window just read from.
        m_accessibility.setInsertionTarget(source);
    }
    if (result.failed)
        logInfo(QStringLiteral("[INFO] couldn't get the selected text"));
    // Both a failed read and a read that found no text yield a context with empty Text rather than
    // none.
    context.Text = result.failed ? QString() : result.text.value_or(QString());

    // Outside the lock: a long selection must not hold up the captures after it.
    const DetectedData detected = detectLinksAndAddress(context.Text);
    context.URLs = detected.links;
    context.Address = detected.address;
    return context;
}

std::optional<SelectionReadResult> SelectionCapture::read(const FrontmostApplication& source,
                                                          std::optional<bool> selectedTextHint,
                                                          SelectionTrigger trigger,
                                                          std::optional<EventTime> gestureStart,
                                                          const SelectionReader::Abandoned& abandoned)
{
    // Outside a sandbox the direct routes come first; inside one, every capture falls through to
    // copying.
    if (!Accessibility::isSandboxed()) {
        // The focused element offered its selected text, so this read's answer is final, whatever
        // it is.
        if (selectedTextHint == true)
            return m_reader.readSelectedText(source, trigger, gestureStart);
        if (gestureStart) {
            // Zero patience takes only a selection already made since the gesture began; when
            // there is none, the copy route follows.
            if (std::optional<QString> made = m_reader.readSelectionMadeSince(source, *gestureStart,
                                                                              std::chrono::milliseconds(0)))
                return SelectionReadResult{false, std::move(made)};
        }
    }
    m_wait(kWaitBeforeCopy);
    // A key pressed during the pause abandons the capture before the copy starts.
    if (abandoned())
        return std::nullopt;
    return m_reader.copySelectedText(source, trigger, gestureStart, abandoned);
}

std::optional<SelectionReadResult> SelectionCapture::readMadeDuringGesture(const FrontmostApplication& source,
                                                                           std::optional<EventTime> gestureStart)
{
    std::optional<QString> made;
    // Without a start time there is nothing to compare against, so `made` stays empty and the
    // capture is refused below.
    if (gestureStart)
        made = m_reader.readSelectionMadeSince(source, *gestureStart, kLateLookPatience);
    // Here no selection means no result at all, not an empty one, so an older selection that the
    // element still offers is never shown.
    if (!made) {
        logDebug(QStringLiteral("A drag whose start the bus did not tell in time made no selection to show"));
        return std::nullopt;
    }
    return SelectionReadResult{false, std::move(made)};
}

void SelectionCapture::waitForCaptures()
{
    // This also waits for queued hint probes, which run on the same pool.
    m_captureThread.waitForDone();
}

QString SelectionCapture::frontmostBundleIdentifier()
{
    return m_identity.frontmostApplication().applicationId;
}

void SelectionCapture::sleepFor(std::chrono::milliseconds duration)
{
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}
