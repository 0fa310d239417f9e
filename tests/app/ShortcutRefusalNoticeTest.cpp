// The user hears once per chord that another program holds the global shortcut's keys.
#include "app/ShortcutRefusalNotice.h"
#include "app/GlobalShortcut.h"
#include "fakes/FakeNotificationCenter.h"
#include "platform/KeyboardVocabulary.h"
#include "shared/SettingsKeys.h"
#include "support/WindowStack.h"

#include <gtest/gtest.h>

namespace {

class ShortcutRefusal : public WindowStack<>, public ::testing::Test {
protected:
    FakeNotificationCenter notifications;
    // The WindowStack base is built before these members, so settings and hotKeys exist when
    // shortcut takes them, and shortcut exists before notice watches it.
    GlobalShortcut shortcut{settings, hotKeys, [] {}};
    ShortcutRefusalNotice notice{shortcut, notifications};
};

TEST_F(ShortcutRefusal, OneNotificationPerChordNamingItAndWhereToChangeIt)
{
    // The test expects this chord to be told as "Ctrl+Shift+K", and Command|Option with Space as
    // "Ctrl+Alt+Space", so Command is named Ctrl and Option Alt.
    const Shortcut ctrlShiftK{40, ModifierFlag::Command | ModifierFlag::Shift, {}, {}};
    hotKeys.takenByOthers = {{KeyCode::Space, ModifierFlag::Command | ModifierFlag::Option},
                             {ctrlShiftK.keyCode, ctrlShiftK.modifierFlags}};

    shortcut.registerHotkey();
    // A second refusal of the same chord must add no second notification.
    shortcut.registerHotkey();
    // Another taken chord, written into the settings while the program runs, is told as well.
    settings.set(Keys::showPopupShortcut, ctrlShiftK);
    QCoreApplication::processEvents();
    // This registration uses the chord just written into the settings, and that chord is also
    // taken, so it gives the second, different notification.
    shortcut.registerHotkey();

    const auto told = [](const QString& chord) {
        return QStringLiteral("Shortcut %1 Is Taken\n"
                              "Another program holds %1, so QuillmothAI cannot use it. Choose another shortcut in "
                              "QuillmothAI's Settings, under General > Show Popup Shortcut.")
            .arg(chord);
    };
    // Exactly one notification for each refused chord, in the order the refusals came.
    EXPECT_EQ(notifications.posted, (QStringList{told("Ctrl+Alt+Space"), told("Ctrl+Shift+K")}));
}

TEST_F(ShortcutRefusal, NothingToTellWhenTheShortcutIsRegisteredOrHasNoKey)
{
    // takenByOthers is left empty here, so registration succeeds; a shortcut with KeyCode::None
    // afterwards is not told either.
    shortcut.registerHotkey();
    settings.set(Keys::showPopupShortcut, Shortcut{KeyCode::None, ModifierFlag::Command, {}, {}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(notifications.posted.isEmpty());
}

} // namespace
