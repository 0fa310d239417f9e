/*
 * Checks the settings window and its tab view: the fixed geometry, scrolling when the window is
 * short, rebuilding each page when its tab is chosen, reading the login item only once per window,
 * the colour scheme taken from the palette, and the animations that run when the tab changes. Most
 * tests replace the Actions and Excluded Apps pages with labels through SettingsPages, so that
 * each page is easy to recognise and each build can be counted.
 */
#include "SettingsHarness.h"

#include "settings/CustomTabStyle.h"
#include "shared/ColorTheme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(SettingsView, FixedSizeWithThreeEqualTabButtonsUnderThePage)
{
    SettingsHarness harness;
    SettingsView& view = harness.open();
    // 720 is the 648-point page plus the 72-point strip, and 420 is three 140-point buttons.
    EXPECT_EQ(view.size(), QSize(420, 720));
    ModernTabView* tabs = view.tabView();
    ASSERT_EQ(tabs->count(), 3);
    const QStringList titles{"General", "Actions", "Excluded Apps"};
    for (int index = 0; index < 3; ++index) {
        CustomTabStyle* button = tabs->tabButton(index);
        EXPECT_EQ(button->text(), titles.at(index));
        EXPECT_EQ(button->size(), QSize(140, 72));
        // Buttons sit side by side at x = 0, 140 and 280, all on the strip that starts at 648.
        EXPECT_EQ(button->mapTo(&view, QPoint(0, 0)), QPoint(140 * index, 648));
        EXPECT_EQ(button->isSelected(), index == 0);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(tabs->page()->geometry(), QRect(0, 0, 420, 648));
}

// In a window fitted to a shorter screen the strip stays along the bottom and the page above scrolls.
TEST(SettingsView, AShortViewKeepsItsStripAndScrollsThePage)
{
    SettingsHarness harness;
    SettingsView& view = harness.open();
    // At 400 high the strip keeps its 72 points, at y = 328, and the page gets the rest.
    view.resize(420, 400);
    harness.settle();
    ModernTabView* tabs = view.tabView();
    EXPECT_EQ(QRect(tabs->strip()->mapTo(&view, QPoint()), tabs->strip()->size()), QRect(0, 328, 420, 72));
    EXPECT_EQ(tabs->page()->geometry(), QRect(0, 0, 420, 328));
    auto* area = tabs->page()->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "the General page scrolls";
    // The page can scroll, and it opens at the top.
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

TEST(SettingsView, EachTabBuildsItsPageAnewAndRecordsItsEventWhenShown)
{
    SettingsHarness harness;
    int actionsBuilt = 0;
    SettingsPages pages;
    // Counts how many times the Actions page is built.
    pages.actions = [&actionsBuilt] {
        ++actionsBuilt;
        return new QLabel(QStringLiteral("actions page"));
    };
    SettingsView& view = harness.open(pages);
    // A QPointer becomes null once the page it points to is deleted.
    QPointer<QWidget> firstGeneral = view.tabView()->page();

    harness.clickTab(1);
    EXPECT_TRUE(firstGeneral.isNull()) << "the page left is gone";
    EXPECT_EQ(qobject_cast<QLabel*>(view.tabView()->page())->text(), QStringLiteral("actions page"));
    // Set while another tab is shown, so that only a newly built General page can show it.
    harness.pauseModel.setPause(true); // the gone page no longer observes the pause flag

    harness.clickTab(0);
    QPointer<QWidget> secondGeneral = view.tabView()->page();
    EXPECT_TRUE(harness.generalPage()->pauseRow()->toggle()->isChecked()) << "a new page reads afresh";
    // Clicking the tab that is already selected keeps the same page and records no event.
    harness.clickTab(0); // the selected tab again: nothing happens
    EXPECT_EQ(view.tabView()->page(), secondGeneral.data());
    harness.clickTab(2);
    harness.clickTab(1);

    // Five events for the six clicks, since the repeated click on General adds nothing.
    EXPECT_EQ(harness.features(),
              (QStringList{"settings_general_view", "settings_actions_view", "settings_general_view",
                           "settings_excluded_apps_view", "settings_actions_view"}));
    // Built once for each of the two visits to the Actions tab.
    EXPECT_EQ(actionsBuilt, 2);
    EXPECT_EQ(view.selectedTab(), 1);
    for (int index = 0; index < 3; ++index)
        EXPECT_EQ(view.tabView()->tabButton(index)->isSelected(), index == 1);
}

TEST(SettingsView, ASelectionPastTheTabsShowsTheExcludedAppsPage)
{
    SettingsHarness harness;
    SettingsPages pages;
    pages.excludedApps = [] { return new QLabel(QStringLiteral("excluded")); };
    SettingsView& view = harness.open(pages);
    // Any index past the last tab shows the Excluded Apps page.
    view.tabView()->select(7);
    harness.settle();
    EXPECT_EQ(qobject_cast<QLabel*>(view.tabView()->page())->text(), QStringLiteral("excluded"));
    EXPECT_EQ(harness.features().last(), QStringLiteral("settings_excluded_apps_view"));
}

TEST(SettingsView, TheLoginItemIsReadOnceAndHeldByTheWindow)
{
    SettingsHarness harness;
    harness.loginItems.enabled = true;
    harness.open();
    // Opening reads the login item's status once.
    EXPECT_EQ(harness.loginItems.statusReads, 1);

    // Changed behind the window's back: the window keeps what it read, across its pages.
    harness.loginItems.enabled = false;
    harness.clickTab(1);
    harness.clickTab(0);
    // Still on, from the value read when the window opened, although the service now reports off.
    EXPECT_TRUE(harness.generalPage()->launchAtLoginRow()->toggle()->isChecked());
    EXPECT_EQ(harness.loginItems.statusReads, 1);

    // A window made again reads it afresh.
    harness.view.reset();
    SettingsView& reopened = harness.open();
    EXPECT_FALSE(reopened.launchAtLogin());
    EXPECT_FALSE(harness.generalPage()->launchAtLoginRow()->toggle()->isChecked());
}

TEST(SettingsView, TheWindowHandsItsColourSchemeToEveryView)
{
    SettingsHarness harness;
    const QPalette before = QApplication::palette();
    // A window colour of 30 grey gives the dark scheme and 239 gives the light one, and the
    // selected tab's text is white or black to match.
    for (const auto& [window, scheme] : {std::pair{QColor(30, 30, 30), ColorTheme::Scheme::Dark},
                                         std::pair{QColor(239, 239, 239), ColorTheme::Scheme::Light}}) {
        QPalette palette = before;
        palette.setColor(QPalette::Window, window);
        QApplication::setPalette(palette);
        harness.open();
        EXPECT_EQ(ColorTheme::colorScheme(), scheme);
        EXPECT_EQ(CustomTabStyle::foreground(true),
                  scheme == ColorTheme::Scheme::Dark ? QColor(Qt::white) : QColor(Qt::black));
    }
    // Restores the application palette and leaves the scheme dark for the tests that follow.
    QApplication::setPalette(before);
    ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
}

TEST(ModernTabView, ChoosingATabSpringsTheButtonsBouncesBothSymbolsAndFadesThePageLeft)
{
    SettingsHarness harness;
    SettingsPages pages;
    pages.actions = [] { return new QLabel(QStringLiteral("actions")); };
    pages.excludedApps = [] { return new QLabel(QStringLiteral("excluded")); };
    SettingsView& view = harness.open(pages);
    ModernTabView* tabs = view.tabView();
    CustomTabStyle* general = tabs->tabButton(0);
    CustomTabStyle* actions = tabs->tabButton(1);
    // The selected button is drawn at 1.05 times its size and the others at 1.0.
    EXPECT_DOUBLE_EQ(general->scale(), 1.05);
    EXPECT_DOUBLE_EQ(actions->scale(), 1.0);

    tabs->select(1);
    // The page left is kept as a picture that fades out above the new page.
    ASSERT_NE(tabs->leavingPage(), nullptr) << "the page left fades out over the new one";
    EXPECT_EQ(qobject_cast<QLabel*>(tabs->page())->text(), QStringLiteral("actions"))
        << "the new page is there at once";
    QTest::qWait(100);
    // 100 ms in, both symbols whose state changed have grown, while the third has not.
    EXPECT_GT(general->symbolScale(), 1.0) << "the symbol that stops being selected bounces";
    EXPECT_GT(actions->symbolScale(), 1.0) << "and the one that becomes selected";
    EXPECT_DOUBLE_EQ(tabs->tabButton(2)->symbolScale(), 1.0);

    // A change of tab meanwhile ends the fade under way: one picture at a time.
    QPointer<QWidget> firstFade = tabs->leavingPage();
    // Choosing again before the fade ends deletes the old picture at once.
    tabs->select(2);
    EXPECT_TRUE(firstFade.isNull());
    // Two labels: the Excluded Apps page and a single fading picture.
    EXPECT_EQ(tabs->findChildren<QLabel*>().size(), 2) << "the new page and one picture";
    EXPECT_TRUE(QTest::qWaitFor([tabs] { return !tabs->leavingPage(); }, 1000)) << "short";
    // Gives the bounces and the button scaling time to settle before the sizes are checked.
    QTest::qWait(300);
    for (int index = 0; index < 3; ++index) {
        EXPECT_DOUBLE_EQ(tabs->tabButton(index)->symbolScale(), 1.0);
        EXPECT_DOUBLE_EQ(tabs->tabButton(index)->scale(), index == 2 ? 1.05 : 1.0);
    }
    // One view event for each tab shown, including the one whose fade was cut short.
    EXPECT_EQ(harness.features(),
              (QStringList{"settings_general_view", "settings_actions_view", "settings_excluded_apps_view"}));
}

TEST(ModernTabView, TheSelectedFillIsScaledPastTheButtonsEdges)
{
    SettingsHarness harness;
    SettingsView& view = harness.open();
    // Waits for the selected button's scale to be drawn.
    QTest::qWait(50);
    QWidget* strip = view.tabView()->strip();
    const QImage image = strip->grab().toImage();
    // Scaled to the strip's size so that pixel positions are in points whatever the device pixel
    // ratio.
    const QImage grabbed = image.scaled(strip->size()); // logical pixels
    // 1.05 times the 140-point button: 3.5 points of fill beyond its right edge, in the next button.
    const QColor inFill = grabbed.pixelColor(138, 36);
    const QColor pastTheEdge = grabbed.pixelColor(141, 36);
    const QColor farBeyond = grabbed.pixelColor(150, 36);
    EXPECT_EQ(pastTheEdge, inFill);
    EXPECT_NE(farBeyond, inFill);
}

TEST(ModernTabView, OneTabTakesTheWholeWidth)
{
    int selection = 0;
    // A getter and a setter over the selection, a single tab, and a factory for the page.
    ModernTabView view({[&selection] { return selection; }, [&selection](const int& value) { selection = value; }},
                       {{QStringLiteral("Only"), QStringLiteral("gear")}}, [] { return new QWidget; });
    view.resize(300, 400);
    view.show();
    QCoreApplication::processEvents();
    // The one button fills the 300-point width, on the 72-point strip at 400 − 72 = 328.
    EXPECT_EQ(QRect(view.tabButton(0)->mapTo(&view, QPoint(0, 0)), view.tabButton(0)->size()), QRect(0, 328, 300, 72));
}

} // namespace
