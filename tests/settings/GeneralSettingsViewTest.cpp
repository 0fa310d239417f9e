/*
 * Exercises the General settings page through a SettingsHarness, which writes an optional settings
 * file, lets the test set up fake pause, login item and accessibility state, then opens the window
 * and hands back the page. Each test arranges state before open(), acts on the page's widgets as a
 * user would, calls settle() so queued events and animations finish, and then checks three things:
 * the stored settings, the fakes, and the usage events from features(). The first recorded event
 * is always "settings_general_view", and most tests compare the whole list against it plus what
 * the change adds.
 */
#include "SettingsHarness.h"

#include "platform/KeyboardVocabulary.h"
#include "settings/GeneralSettingsChoices.h"
#include "settings/SettingToggle.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutRecorderView.h"
#include "settings/ToggleSwitch.h"
#include "shared/SettingsKeys.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The Bing row's URL template; the "search engine" case expects choosing Bing to store exactly
// this string.
const QString kBing = QStringLiteral("https://www.bing.com/search?q={selected.text}");

// Returns a null array when the file cannot be opened and an empty but non-null one for an empty
// file, so callers can tell "no file" from "empty file".
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray(); // null: no file
    return file.readAll();
}

// Clicks the switch inside the row rather than the row itself, because the switch is the widget
// that reacts to the press.
void click(SettingToggle* row)
{
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
}

TEST(GeneralSettingsView, OpeningThePageRecordsItsEventAndWritesNothing)
{
    struct Case {
        const char* name;
        // A null array makes the harness skip writing the file, which is different from writing an
        // empty one.
        QByteArray file; // null: no settings file yet
        bool paused;
        bool loginItemEnabled;
        bool trusted;
        // The pickers show empty text when the stored value matches none of their rows.
        QString searchRow; // empty: no row chosen
        QString voiceRow;
        bool shortcutRow;
        QString shortcutText;
    };
    // A fresh install shows DuckDuckGo because the default SearchURL is the last engine's
    // template. The last case stores a URL and a voice that no row holds, and sets showOnSelection
    // to false, which is what makes the shortcut row visible in that case.
    const Case cases[] = {
        {"fresh install", QByteArray(), false, false, true, "DuckDuckGo", "Shimmer — bright, energetic", false,
         "Ctrl+Alt+Space"},
        {"unrelated values", R"({"hasCompletedOnboarding": true})", false, false, false, "DuckDuckGo",
         "Shimmer — bright, energetic", false, "Ctrl+Alt+Space"},
        {"every control away from its default",
         R"({"SearchURL": "https://www.bing.com/search?q={selected.text}", "OpenAIVoice": "onyx",
             "showOnSelection": false, "showPopupShortcut": {"keyCode": 40, "modifierFlags": 1179648}})",
         true, true, true, "Bing", "Onyx — deep, authoritative", true, "Ctrl+Shift+K"},
        {"values no row holds", R"({"SearchURL": "https://example.org/?q={selected.text}", "OpenAIVoice": "robot",
             "showOnSelection": false})",
         false, false, true, "", "", true, "Ctrl+Alt+Space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The harness writes the case's file before the store reads it, so the page opens over
        // that content.
        SettingsHarness harness(c.file);
        harness.pauseModel.setPause(c.paused);
        harness.loginItems.enabled = c.loginItemEnabled;
        harness.accessibilityBackend.trusted = c.trusted;
        // Snapshot taken before open(), so the comparison below catches any write the page makes
        // while it is being built.
        const QByteArray before = fileBytes(harness.settingsPath());

        harness.open();
        GeneralSettingsView* page = harness.generalPage();
        ASSERT_NE(page, nullptr);

        // Opening records exactly one event, and reading the values it shows records none.
        EXPECT_EQ(harness.features(), QStringList{QStringLiteral("settings_general_view")});
        EXPECT_EQ(fileBytes(harness.settingsPath()), before);
        // Opening must not create a settings file when there was none.
        EXPECT_EQ(fileBytes(harness.settingsPath()).isNull(), c.file.isNull());
        // Showing the login item's state must neither register nor unregister it.
        EXPECT_EQ(harness.loginItems.registrations + harness.loginItems.unregistrations, 0);

        // What the page shows.
        EXPECT_EQ(page->searchEnginePicker()->currentText(), c.searchRow);
        EXPECT_EQ(page->voicePicker()->currentText(), c.voiceRow);
        // The shortcut row is visible only when showOnSelection is false, which only the last two
        // cases store.
        EXPECT_EQ(page->shortcutRow()->isVisible(), c.shortcutRow);
        EXPECT_EQ(page->shortcutRecorder()->recorder()->text(), c.shortcutText);
        EXPECT_EQ(page->pauseRow()->toggle()->isChecked(), c.paused);
        EXPECT_EQ(page->launchAtLoginRow()->toggle()->isChecked(), c.loginItemEnabled);
        // The warning shows exactly when the accessibility backend is not trusted.
        EXPECT_EQ(page->accessibilityWarning()->isVisible(), !c.trusted);
    }
}

TEST(GeneralSettingsView, SearchEnginesAndVoicesAreThePartsOwn)
{
    QStringList engines;
    for (const SearchEngine& engine : searchEngines())
        engines.append(engine.name);
    // The order here is the order of the picker's rows.
    EXPECT_EQ(engines, (QStringList{"Google", "Bing", "Perplexity AI", "DuckDuckGo"}));
    // The stored default is the last engine's template, which is why an untouched store shows
    // DuckDuckGo.
    EXPECT_EQ(searchEngines().last().urlTemplate, Keys::SearchURL.defaultValue);
    // Every template is https and carries the {selected.text} placeholder that the selection
    // replaces.
    for (const SearchEngine& engine : searchEngines())
        EXPECT_TRUE(engine.urlTemplate.startsWith("https://") && engine.urlTemplate.contains("{selected.text}"));

    // Row 6 of the 13 voices is the one stored as "onyx" in the voice case below.
    ASSERT_EQ(voiceOptions().size(), 13);
    EXPECT_EQ(voiceRowText(voiceOptions().at(6)), QStringLiteral("Onyx — deep, authoritative"));
    // Each word of the voice name is capitalised and the rest lowercased, so "deep ONYX" reads
    // "Deep Onyx", and the description follows after " — ".
    EXPECT_EQ(voiceRowText({QStringLiteral("deep ONYX"), QStringLiteral("x")}), QStringLiteral("Deep Onyx — x"));
}

TEST(GeneralSettingsView, EachChangeRecordsItsEvent)
{
    struct Case {
        const char* name;
        // Runs before open() so that the page reads the prepared state when it is built.
        std::function<void(SettingsHarness&)> before; // ahead of opening
        std::function<void(SettingsHarness&, GeneralSettingsView&)> change;
        QStringList events; // after "settings_general_view"
        std::function<void(SettingsHarness&, GeneralSettingsView&)> check;
    };
    // Used for the cases that need no setup.
    const auto nothing = [](SettingsHarness&) {};
    // Choosing the engine already shown records nothing and leaves the key unwritten, so the
    // default stays in force. Pausing through the model alone, as the menu does, also records an
    // event and flips the switch, because the page watches the model. A voice change records no
    // event. A failed login item call records no event, and the switch goes back to what the
    // service reports.
    const Case cases[] = {
        {"search engine",
         nothing,
         [](SettingsHarness&, GeneralSettingsView& page) { chooseRow(page.searchEnginePicker(), "Bing"); },
         {"settings_search_engine_changed"},
         [](SettingsHarness& h, GeneralSettingsView&) { EXPECT_EQ(h.settings->get(Keys::SearchURL), kBing); }},
        {"the search engine already chosen",
         nothing,
         [](SettingsHarness&, GeneralSettingsView& page) { chooseRow(page.searchEnginePicker(), "DuckDuckGo"); },
         {},
         [](SettingsHarness& h, GeneralSettingsView&) { EXPECT_FALSE(h.settings->contains(Keys::SearchURL.name)); }},
        {"pause from the switch",
         nothing,
         [](SettingsHarness&, GeneralSettingsView& page) { click(page.pauseRow()); },
         {"settings_app_paused"},
         [](SettingsHarness& h, GeneralSettingsView&) { EXPECT_TRUE(h.pauseModel.pause()); }},
        {"resume from the switch",
         [](SettingsHarness& h) { h.pauseModel.setPause(true); },
         [](SettingsHarness&, GeneralSettingsView& page) { click(page.pauseRow()); },
         {"settings_app_resumed"},
         [](SettingsHarness& h, GeneralSettingsView&) { EXPECT_FALSE(h.pauseModel.pause()); }},
        {"pause from the menu",
         nothing,
         [](SettingsHarness& h, GeneralSettingsView&) { h.pauseModel.setPause(true); },
         {"settings_app_paused"},
         [](SettingsHarness&, GeneralSettingsView& page) { EXPECT_TRUE(page.pauseRow()->toggle()->isChecked()); }},
        {"show on selection off",
         nothing,
         [](SettingsHarness&, GeneralSettingsView& page) { click(page.showOnSelectionRow()); },
         {"settings_show_on_selection_disabled"},
         [](SettingsHarness& h, GeneralSettingsView& page) {
             // Turning showing on selection off reveals the row used to record the shortcut that
             // opens the popup instead.
             EXPECT_FALSE(h.settings->get(Keys::showOnSelection));
             EXPECT_TRUE(page.shortcutRow()->isVisible());
         }},
        {"show on selection on",
         [](SettingsHarness& h) { h.settings->set(Keys::showOnSelection, false); },
         [](SettingsHarness&, GeneralSettingsView& page) { click(page.showOnSelectionRow()); },
         {"settings_show_on_selection_enabled"},
         [](SettingsHarness& h, GeneralSettingsView& page) {
             EXPECT_TRUE(h.settings->get(Keys::showOnSelection));
             EXPECT_FALSE(page.shortcutRow()->isVisible());
         }},
        {"voice",
         nothing,
         [](SettingsHarness&, GeneralSettingsView& page) {
             chooseRow(page.voicePicker(), QStringLiteral("Onyx — deep, authoritative"));
         },
         {},
         [](SettingsHarness& h, GeneralSettingsView&) { EXPECT_EQ(h.settings->get(Keys::OpenAIVoice), "onyx"); }},
        {"launch at login on",
         nothing,
         [](SettingsHarness&, GeneralSettingsView& page) { click(page.launchAtLoginRow()); },
         {"settings_launch_at_login_enabled"},
         [](SettingsHarness& h, GeneralSettingsView&) {
             // The fake service and the window's held value must both change.
             EXPECT_TRUE(h.loginItems.enabled);
             EXPECT_TRUE(h.view->launchAtLogin());
         }},
        {"launch at login off",
         [](SettingsHarness& h) { h.loginItems.enabled = true; },
         [](SettingsHarness&, GeneralSettingsView& page) { click(page.launchAtLoginRow()); },
         {"settings_launch_at_login_disabled"},
         [](SettingsHarness& h, GeneralSettingsView&) { EXPECT_FALSE(h.loginItems.enabled); }},
        {"launch at login on fails",
         [](SettingsHarness& h) { h.loginItems.failure = "Cannot write the entry"; },
         [](SettingsHarness&, GeneralSettingsView& page) { click(page.launchAtLoginRow()); },
         {},
         [](SettingsHarness& h, GeneralSettingsView& page) {
             // The switch is set back after the one attempt, and the window keeps reporting the
             // login item as off.
             EXPECT_EQ(h.loginItems.registrations, 1);
             EXPECT_FALSE(page.launchAtLoginRow()->toggle()->isChecked()) << "the switch shows the truth";
             EXPECT_FALSE(h.view->launchAtLogin());
         }},
        {"launch at login off fails",
         [](SettingsHarness& h) {
             // The item starts registered, so the click tries to unregister it, and that call
             // fails.
             h.loginItems.enabled = true;
             h.loginItems.failure = "Cannot remove the entry";
         },
         [](SettingsHarness&, GeneralSettingsView& page) { click(page.launchAtLoginRow()); },
         {},
         [](SettingsHarness& h, GeneralSettingsView& page) {
             EXPECT_EQ(h.loginItems.unregistrations, 1);
             // The switch stays on because the entry could not be removed.
             EXPECT_TRUE(page.launchAtLoginRow()->toggle()->isChecked());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case, so each starts with an empty event list and a new settings
        // file.
        SettingsHarness harness;
        c.before(harness);
        harness.open();
        GeneralSettingsView* page = harness.generalPage();
        ASSERT_NE(page, nullptr);
        c.change(harness, *page);
        // Lets the switch animations and queued signals finish before the events are counted.
        harness.settle();
        // The view event from opening always comes first.
        QStringList expected{QStringLiteral("settings_general_view")};
        expected += c.events;
        EXPECT_EQ(harness.features(), expected);
        c.check(harness, *page);
    }
}

TEST(GeneralSettingsView, AFailedLoginItemCallLogsOneLineWithItsDescription)
{
    SettingsHarness harness;
    harness.loginItems.failure = QStringLiteral("Cannot create the folder /x/autostart");
    harness.open();
    // Started after open(), so it holds only what the click logs.
    LogCapture log;
    click(harness.generalPage()->launchAtLoginRow());
    // The service's own description follows the fixed prefix on a single line.
    EXPECT_EQ(log.lines(),
              QStringList{"Failed to register for launch at login: Cannot create the folder /x/autostart"});
}

TEST(GeneralSettingsView, RecordingAShortcutStoresIt)
{
    SettingsHarness harness;
    // With showing on selection off, the recorder row is visible and can take the key press.
    harness.settings->set(Keys::showOnSelection, false);
    harness.open();
    ShortcutRecorder* recorder = harness.generalPage()->shortcutRecorder()->recorder();
    ASSERT_TRUE(recorder->isVisible());

    // The key press reaches the recorder only while it has focus.
    recorder->setFocus();
    QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    // The shortcut is read from the store right after the key press, before any further event
    // processing.
    const Shortcut stored = harness.settings->get(Keys::showPopupShortcut);
    EXPECT_EQ(stored.keyCode, 40);
    EXPECT_EQ(stored.modifierFlags, ModifierFlag::Command | ModifierFlag::Shift);
    // The recorder's text is checked only after pending events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Shift+K"));
    // Recording a shortcut adds no event.
    EXPECT_EQ(harness.features(), QStringList{"settings_general_view"});

    // A change made elsewhere shows in the control.
    Shortcut elsewhere;
    elsewhere.keyCode = KeyCode::Space;
    elsewhere.modifierFlags = ModifierFlag::Command | ModifierFlag::Option;
    // Writing the store directly, as another part of the app would, must update the control. This
    // value shows as Ctrl+Alt+Space, the same text a fresh install shows.
    harness.settings->set(Keys::showPopupShortcut, elsewhere);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Alt+Space"));
}

TEST(GeneralSettingsView, AccessibilityWarningOpensTheAlertAndStaysUntilThePageIsRebuilt)
{
    SettingsHarness harness;
    harness.accessibilityBackend.trusted = false;
    harness.open();
    GeneralSettingsView* page = harness.generalPage();
    ASSERT_TRUE(page->accessibilityWarning()->isVisible());

    QString alertText;
    // A zero timer fires inside the alert's own event loop, since the click below does not return
    // while the alert is up; it reads the text and then cancels.
    QTimer::singleShot(0, [&harness, &alertText] {
        auto* alert = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        alertText = alert->text();
        // Trust is granted while the alert is open, so the check below shows that closing the
        // alert does not re-read it.
        harness.accessibilityBackend.trusted = true; // granted while the alert is up
        for (QAbstractButton* button : alert->buttons()) {
            if (button->text() == QStringLiteral("Cancel"))
                button->click();
        }
    });
    QTest::mouseClick(page->enableButton(), Qt::LeftButton);
    EXPECT_EQ(alertText, QStringLiteral("An X11 Session Is Required"));
    // Cancelling leaves the warning in place even though trust is now granted.
    EXPECT_TRUE(page->accessibilityWarning()->isVisible()) << "nothing watches the trust";

    // Any change rebuilds the page, and the warning is decided afresh.
    harness.pauseModel.setPause(true);
    EXPECT_FALSE(page->accessibilityWarning()->isVisible());
}

TEST(GeneralSettingsView, RowsKeepTheirInsetsAndTheRecorderTakesTheWidthLeft)
{
    SettingsHarness harness;
    harness.accessibilityBackend.trusted = false;
    harness.settings->set(Keys::showOnSelection, false);
    harness.open();
    GeneralSettingsView* page = harness.generalPage();
    // Lets the layout run before any geometry is measured.
    QCoreApplication::processEvents();

    // A plain row is inset 4 points above and below; a switch row holds its own 4 inside that.
    const int plainRow = page->searchEnginePicker()->parentWidget()->height();
    EXPECT_EQ(page->pauseRow()->height(), plainRow + 8);
    EXPECT_EQ(page->showOnSelectionRow()->height(), plainRow + 8);
    // The launch at login row is expected to be only 2 taller than the plain row, not 8.
    EXPECT_EQ(page->launchAtLoginRow()->height(), plainRow + 2);

    // Icon, title, 12 points, and the recorder up to the row's end.
    QWidget* recorder = page->shortcutRecorder();
    const QWidget* row = recorder->parentWidget();
    // The title is the row's last label, after the icon.
    const auto* title = row->findChildren<QLabel*>().constLast();
    // QRect::right() is the last pixel inside, so +1 is the first column past the title, and the
    // recorder starts 12 after that: a title ending at 99 puts the recorder at 112.
    EXPECT_EQ(recorder->geometry().left(), title->geometry().right() + 1 + 12);
    // The recorder stretches to the right edge of the row's contents.
    EXPECT_EQ(recorder->geometry().right(), row->contentsRect().right());

    // The symbol is the warning's first label.
    const auto* warningSymbol = page->accessibilityWarning()->findChildren<QLabel*>().constFirst();
    EXPECT_EQ(warningSymbol->size(), QSize(18, 18)) << "as drawn in the 13-point body font";
}

} // namespace
