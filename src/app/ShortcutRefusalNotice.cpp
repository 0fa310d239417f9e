/*
 * Posts a notification each time the global shortcut reports a refused chord, but skips a refusal
 * of the same chord as the one last told.
 */
#include "app/ShortcutRefusalNotice.h"

#include "app/GlobalShortcut.h"
#include "platform/NotificationCenter.h"
#include "settings/ShortcutKeys.h"

ShortcutRefusalNotice::ShortcutRefusalNotice(GlobalShortcut& shortcut, NotificationCenter& notifications,
                                             QObject* parent)
    : QObject(parent)
    , m_notifications(notifications)
{
    connect(&shortcut, &GlobalShortcut::hotkeyRefused, this, &ShortcutRefusalNotice::tell);
}

void ShortcutRefusalNotice::tell(const Shortcut& shortcut)
{
    // Only the last chord is kept. So refusals that alternate between two chords, A then B then A,
    // are each told again.
    if (m_told == shortcut)
        return;
    m_told = shortcut;
    // The same chord text fills both the title and the body.
    const QString chord = ShortcutKeys::text(shortcut);
    //: Notification title when another program holds the keys of the global shortcut
    m_notifications.postNotification(tr("Shortcut %1 Is Taken").arg(chord),
                                     //: Notification text; %1 is the shortcut, such as Ctrl+Alt+Space
                                     tr("Another program holds %1, so QuillmothAI cannot use it. Choose another "
                                        "shortcut in QuillmothAI's Settings, under General > Show Popup Shortcut.")
                                         .arg(chord));
}
