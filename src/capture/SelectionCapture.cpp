#include "capture/SelectionCapture.h"

#include "capture/Accessibility.h"
#include "capture/LinkDetector.h"
#include "platform/AppIdentity.h"
#include "platform/Installed.h"
#include "platform/Log.h"
#include "platform/SelectionReader.h"
#include "shared/ExcludedApps.h"
#include "shared/SettingsStore.h"

#include <QThread>
#include <QtConcurrent>

namespace {
SelectionCapture* g_shared = nullptr;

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

SelectionCapture& SelectionCapture::shared()
{
    if (g_shared)
        return *g_shared;
    static SelectionCapture installed(Accessibility::shared(), Installed<AppIdentity>::get(),
                                      Installed<SelectionReader>::get(), SettingsStore::shared());
    return installed;
}

void SelectionCapture::setShared(SelectionCapture* instance)
{
    g_shared = instance;
}

QFuture<std::optional<SelectedTextContext>> SelectionCapture::capture(std::optional<bool> selectedTextHint)
{
    return QtConcurrent::run([this, selectedTextHint] { return captureHere(selectedTextHint); });
}

std::optional<SelectedTextContext> SelectionCapture::captureHere(std::optional<bool> selectedTextHint)
{
    const uint64_t ticket = ++m_newest;
    if (!m_accessibility.isProcessTrusted())
        return std::nullopt;

    SelectedTextContext context = SelectedTextContext::defaultValue();
    const FrontmostApplication source = m_identity.frontmostApplication();
    context.BundleID = source.bundleID;
    if (ExcludedApps::read(m_settings).contains(context.BundleID))
        return std::nullopt;
    if (context.BundleID == context.SelfBundleID)
        return std::nullopt;

    std::optional<QString> text;
    const std::lock_guard oneAtATime(m_oneAtATime);
    if (ticket != m_newest)
        return std::nullopt;
    if (Accessibility::isSandboxed() || selectedTextHint != true) {
        m_wait(kWaitBeforeCopy);
        text = m_reader.copySelectedText(source);
    } else {
        const SelectionReadResult read = m_reader.readSelectedText(source);
        if (read.failed)
            logLine(QStringLiteral("[INFO] couldn't get the selected text"));
        else
            text = read.text;
    }
    context.Text = text.value_or(QString());

    const DetectedData detected = detectLinksAndAddress(context.Text);
    context.URLs = detected.links;
    context.Address = detected.address;

    m_accessibility.setInsertionTarget(source);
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
