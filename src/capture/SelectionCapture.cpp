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
} // namespace

SelectionCapture::SelectionCapture(Accessibility& accessibility, AppIdentity& identity, SelectionReader& reader,
                                   SettingsStore& settings, Wait wait)
    : m_accessibility(accessibility)
    , m_identity(identity)
    , m_reader(reader)
    , m_settings(settings)
    , m_wait(std::move(wait))
{
}

QFuture<std::optional<SelectedTextContext>> SelectionCapture::capture(std::optional<bool> selectedTextHint,
                                                                      SelectionTrigger trigger)
{
    // Keys pressed from now on abandon it, however long it waits for a pool thread.
    const uint64_t keyPresses = m_keyPresses;
    return QtConcurrent::run(
        [this, selectedTextHint, trigger, keyPresses] { return run(selectedTextHint, trigger, keyPresses); });
}

std::optional<SelectedTextContext> SelectionCapture::captureHere(std::optional<bool> selectedTextHint,
                                                                 SelectionTrigger trigger)
{
    return run(selectedTextHint, trigger, m_keyPresses);
}

void SelectionCapture::abandonCaptures()
{
    ++m_keyPresses;
}

std::optional<SelectedTextContext> SelectionCapture::run(std::optional<bool> selectedTextHint, SelectionTrigger trigger,
                                                         uint64_t keyPressesBefore)
{
    const uint64_t ticket = ++m_newest;
    const SelectionReader::Abandoned abandoned = [this, keyPressesBefore] { return m_keyPresses != keyPressesBefore; };
    if (!m_accessibility.isProcessTrusted())
        return std::nullopt;

    SelectedTextContext context = SelectedTextContext::defaultValue();
    const FrontmostApplication source = m_identity.frontmostApplication();
    context.BundleID = source.bundleID;
    if (ExcludedApps::read(m_settings).contains(context.BundleID))
        return std::nullopt;
    if (context.BundleID == context.SelfBundleID)
        return std::nullopt;

    SelectionReadResult read;
    {
        const std::lock_guard oneAtATime(m_oneAtATime);
        if (ticket != m_newest)
            return std::nullopt;
        if (Accessibility::isSandboxed() || selectedTextHint != true) {
            m_wait(kWaitBeforeCopy);
            if (abandoned())
                return std::nullopt;
            read = m_reader.copySelectedText(source, trigger, abandoned);
        } else {
            read = m_reader.readSelectedText(source);
        }
        m_accessibility.setInsertionTarget(source);
    }
    if (read.failed)
        logLine(QStringLiteral("[INFO] couldn't get the selected text"));
    context.Text = read.failed ? QString() : read.text.value_or(QString());

    // Outside the lock: a long selection must not hold up the captures after it.
    const DetectedData detected = detectLinksAndAddress(context.Text);
    context.URLs = detected.links;
    context.Address = detected.address;
    return context;
}

QString SelectionCapture::frontmostBundleIdentifier()
{
    return m_identity.frontmostApplication().bundleID;
}

void SelectionCapture::sleepFor(std::chrono::milliseconds duration)
{
    QThread::msleep(static_cast<unsigned long>(duration.count()));
}
