/*
 * Drives the status menu view against a real QMenu, with a fake updater, a fake URL opener and a
 * pause model. It checks the item titles and their order, how Pause and the update item follow
 * their state, and what each item runs and logs. Each test opens the menu through aboutToShow
 * before it reads or triggers items, because the titles are read from the menu's actions as they
 * stand after that signal.
 */
#include "app/MenuItemView.h"

#include "app/FeedbackPage.h"
#include "fakes/FakeUpdater.h"
#include "fakes/FakeUrlOpener.h"
#include "shared/PauseModel.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

class MenuItemViewTest : public ::testing::Test {
protected:
    // Unsets the sandbox variable that one test sets, so it cannot hide the update item in the
    // tests that run after it.
    ~MenuItemViewTest() override { qunsetenv("APP_SANDBOX_CONTAINER_ID"); }

    // The items as the menu shows them when it opens; "-" for a separator.
    QString opened()
    {
        // Emitting aboutToShow lets the view set the items for this opening, so a state change
        // made since the last opening, such as triggering Pause, shows only from this call on.
        emit menu.aboutToShow();
        QStringList titles;
        for (QAction* action : menu.actions())
            titles.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return titles.join(QLatin1Char('|'));
    }

    // Returns the first action whose text matches exactly, or null when no item has that title.
    QAction* item(const QString& title)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    QMenu menu;
    PauseModel pause;
    FakeUpdater updater;
    FakeUrlOpener opener;
    QStringList calls;
    // Declared last so the menu, model, fakes and calls list it refers to are built before it; the
    // three callbacks append settings, about and terminate to calls.
    MenuItemView view{menu,
                      pause,
                      updater,
                      opener,
                      {[this] { calls.append(QStringLiteral("settings")); },
                       [this] { calls.append(QStringLiteral("about")); },
                       [this] { calls.append(QStringLiteral("terminate")); }}};
};

TEST_F(MenuItemViewTest, ShowsTheItemsInOrder)
{
    EXPECT_EQ(opened(), QStringLiteral("Settings|Check for Updates|Pause|-|Feedback|About|-|Quit"));
    // Saves a screenshot of the menu to the temporary folder for a person to look at; nothing
    // checks the image.
    menu.grab().save(QDir::temp().filePath(QStringLiteral("menu-item-view.png")));
}

TEST_F(MenuItemViewTest, ASandboxedProcessHasNoUpdateItem)
{
    // With the sandbox variable set, Check for Updates is left out of the menu.
    qputenv("APP_SANDBOX_CONTAINER_ID", "");
    EXPECT_EQ(opened(), QStringLiteral("Settings|Pause|-|Feedback|About|-|Quit"));
}

TEST_F(MenuItemViewTest, PauseBecomesResumeTheNextTimeTheMenuOpens)
{
    opened();
    item(QStringLiteral("Pause"))->trigger();
    EXPECT_TRUE(pause.pause());
    EXPECT_EQ(opened(), QStringLiteral("Settings|Check for Updates|Resume|-|Feedback|About|-|Quit"));
    item(QStringLiteral("Resume"))->trigger();
    EXPECT_FALSE(pause.pause());
    EXPECT_EQ(opened(), QStringLiteral("Settings|Check for Updates|Pause|-|Feedback|About|-|Quit"));
}

TEST_F(MenuItemViewTest, UpdateItemIsEnabledOnlyWhileTheUpdaterCanCheck)
{
    opened();
    // The enabled state follows setCanCheck at once, without the menu being opened again.
    EXPECT_FALSE(item(QStringLiteral("Check for Updates"))->isEnabled());
    updater.setCanCheck(true);
    EXPECT_TRUE(item(QStringLiteral("Check for Updates"))->isEnabled());

    LogCapture log;
    item(QStringLiteral("Check for Updates"))->trigger();
    EXPECT_EQ(updater.checks, 1);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Check Updates")});
    updater.setCanCheck(false);
    EXPECT_FALSE(item(QStringLiteral("Check for Updates"))->isEnabled());
}

TEST_F(MenuItemViewTest, ItemsRunTheirActionsWithTheirLogLines)
{
    opened();
    LogCapture log;
    item(QStringLiteral("Settings"))->trigger();
    item(QStringLiteral("Feedback"))->trigger();
    item(QStringLiteral("About"))->trigger();
    item(QStringLiteral("Quit"))->trigger();
    // Feedback adds nothing to calls because it goes to the URL opener instead, and only Settings
    // and Quit write log lines.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("settings"), QStringLiteral("about"), QStringLiteral("terminate")}));
    EXPECT_EQ(opener.opened, QList<QUrl>{feedbackPageURL()});
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Open Settings"), QStringLiteral("Exit Application")}));
}

} // namespace
