// The user hears once per start that another program holds the global shortcut's keys.
#include "app/ShortcutRefusalNotice.h"
#include "fakes/FakeNotificationCenter.h"
#include "platform/KeyboardVocabulary.h"
#include "shared/SettingsKeys.h"
#include "support/WindowStack.h"

#include <gtest/gtest.h>

namespace {

class ShortcutRefusal : public WindowStack<>, public ::testing::Test {
protected:
    FakeNotificationCenter notifications;
    ShortcutRefusalNotice notice{manager, notifications};
};

TEST_F(ShortcutRefusal, OneNotificationPerStartNamingTheChordAndWhereToChangeIt)
{
    const Shortcut ctrlShiftK{40, ModifierFlag::Command | ModifierFlag::Shift, {}, {}};
    hotKeys.takenByOthers = {{KeyCode::Space, ModifierFlag::Command | ModifierFlag::Option},
                             {ctrlShiftK.keyCode, ctrlShiftK.modifierFlags}};

    manager.registerHotkey();
    manager.registerHotkey();
    settings.set(Keys::showPopupShortcut, ctrlShiftK);
    manager.registerHotkey();

    EXPECT_EQ(notifications.posted,
              QStringList{QStringLiteral("Shortcut Ctrl+Alt+Space Is Taken\n"
                                         "Another program holds Ctrl+Alt+Space, so QuillmothAI cannot use it. Choose "
                                         "another shortcut in QuillmothAI's Settings, under General > Show Popup "
                                         "Shortcut.")});
}

TEST_F(ShortcutRefusal, NothingToTellWhenTheShortcutIsRegisteredOrHasNoKey)
{
    manager.registerHotkey();
    settings.set(Keys::showPopupShortcut, Shortcut{KeyCode::None, ModifierFlag::Command, {}, {}});
    manager.registerHotkey();
    EXPECT_TRUE(notifications.posted.isEmpty());
}

} // namespace
