#include "app/SettingsWriteNotice.h"

#include "platform/NotificationCenter.h"
#include "shared/SettingsStore.h"

SettingsWriteNotice::SettingsWriteNotice(SettingsStore& settings, NotificationCenter& notifications, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_notifications(notifications)
{
    connect(&settings, &SettingsStore::writeFailed, this, &SettingsWriteNotice::tell);
}

void SettingsWriteNotice::tell(const QString& reason)
{
    if (m_told)
        return;
    m_told = true;
    //: Notification title when the settings file could not be written
    m_notifications.postNotification(tr("Settings Not Saved"),
                                     //: Notification text; %1 is the settings file, %2 why it could not be written
                                     tr("QuillmothAI could not save a change to %1 (%2). The file keeps its "
                                        "earlier settings; the change lasts until QuillmothAI quits.")
                                         .arg(m_settings.filePath(), reason));
}
