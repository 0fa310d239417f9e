#include "app/SettingsWriteNotice.h"

#include "platform/NotificationCenter.h"
#include "shared/SettingsStore.h"

#include <chrono>

namespace {
// Longer than an editor takes to write a file it has emptied, or renamed away, first.
constexpr std::chrono::milliseconds kSettleTime{500};
} // namespace

SettingsWriteNotice::SettingsWriteNotice(SettingsStore& settings, NotificationCenter& notifications, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_notifications(notifications)
{
    m_settling.setSingleShot(true);
    m_settling.setInterval(kSettleTime);
    connect(&m_settling, &QTimer::timeout, this, &SettingsWriteNotice::tellUnreadable);
    connect(&settings, &SettingsStore::readFailed, &m_settling, qOverload<>(&QTimer::start));
    connect(&settings, &SettingsStore::writeFailed, this, &SettingsWriteNotice::tell);
    tellUnreadable();
}

// Why the file cannot be read, if it still cannot, and for another reason than the last told.
void SettingsWriteNotice::tellUnreadable()
{
    const QString reason = m_settings.readFailure();
    if (reason.isEmpty() || reason == m_toldUnreadable)
        return;
    m_toldUnreadable = reason;
    //: Notification title when the settings file could not be read
    m_notifications.postNotification(tr("Settings File Not Read"),
                                     //: Notification text; %1 is the settings file, %2 why it could not be read
                                     tr("QuillmothAI could not read %1 (%2). It leaves the file as it is and "
                                        "saves no change to it; once the file is mended, its settings are read "
                                        "again.")
                                         .arg(m_settings.filePath(), reason));
}

void SettingsWriteNotice::tell(const QString& reason)
{
    // A change refused because the file cannot be read: the user has been told why.
    if (m_told || !m_settings.readFailure().isEmpty())
        return;
    m_told = true;
    //: Notification title when the settings file could not be written
    m_notifications.postNotification(tr("Settings Not Saved"),
                                     //: Notification text; %1 is the settings file, %2 why it could not be written
                                     tr("QuillmothAI could not save a change to %1 (%2). The file keeps its "
                                        "earlier settings; the change lasts until QuillmothAI quits.")
                                         .arg(m_settings.filePath(), reason));
}
