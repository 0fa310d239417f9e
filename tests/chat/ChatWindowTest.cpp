/*
 * Tests the text form of window frames, where ChatWindowPositionManager places a window for a
 * pointer on fake screens and a stored setting, and how controllers and the manager save moves,
 * pin windows and let closed ones go. Frames are stored in desktop coordinates, whose y grows
 * upward from the lower edge of the primary screen, so a Qt geometry is flipped against its
 * 900-point height. The fixture gives the position manager and every controller one SettingsStore
 * in a temporary home and one FakeScreenInfo. A frame saved by one window is therefore what the
 * next window reads.
 */
#include "chat/ChatWindowController.h"
#include "chat/ChatWindowManager.h"
#include "chat/ChatWindowPositionManager.h"
#include "chat/ChatWindowView.h"
#include "chat/PinnedModel.h"
#include "chat/RectText.h"
#include "fakes/FakeScreenInfo.h"
#include "shared/SettingsStore.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(RectText, RoundTripsFrames)
{
    // Each pair is a rect and its exact text: whole numbers print with no decimal point, and 1e-3
    // prints as 0.001.
    const QList<std::pair<QRectF, QString>> cases = {
        {{100, 200, 420, 560}, QStringLiteral("{{100, 200}, {420, 560}}")},
        {{-1440, 0.5, 300.25, 1e-3}, QStringLiteral("{{-1440, 0.5}, {300.25, 0.001}}")},
        {{0, 0, 1, 1}, QStringLiteral("{{0, 0}, {1, 1}}")},
        {{1234.5678, -99.125, 640, 480}, QStringLiteral("{{1234.5678, -99.125}, {640, 480}}")},
    };
    for (const auto& [rect, text] : cases) {
        EXPECT_EQ(stringFromRect(rect), text);
        EXPECT_EQ(rectFromString(text), rect) << text.toStdString();
    }
    // Spaces around the text and between its parts are accepted.
    EXPECT_EQ(rectFromString(QStringLiteral(" {{10,20},{30 , 40}} ")), QRectF(10, 20, 30, 40));
    // Signs, a bare leading or trailing dot and exponents all parse: +1.5e2 gives 150 and 3E1
    // gives 30.
    EXPECT_EQ(rectFromString(QStringLiteral("{{+1.5e2, -.5}, {3E1, 40.}}")), QRectF(150, -0.5, 30, 40));
}

TEST(RectText, RefusesOtherTexts)
{
    // Missing numbers, letters, a flat list, zero width, negative height, trailing text, a number
    // past double range and nan are each refused with nullopt.
    for (const char* text : {"", "{{1, 2}, {3}}", "{{a, b}, {c, d}}", "{1, 2, 3, 4}", "{{1, 2}, {0, 4}}",
                             "{{1, 2}, {3, -4}}", "{{1, 2}, {3, 4}} and more", "{{1, 2}, {1e999, 4}}", "nan"}) {
        EXPECT_EQ(rectFromString(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

namespace {

// Two screens side by side in desktop coordinates: the primary one (its dock takes 25 points at the
// bottom) and a taller one to its right.
const ScreenFrames kPrimary{{0, 0, 1440, 900}, {0, 25, 1440, 850}};
// The right screen reaches from 100 points below the primary's lower edge to 980 above it, and its
// visible frame lacks 30 points at its top.
const ScreenFrames kRight{{1440, -100, 1920, 1080}, {1440, -100, 1920, 1050}};

class ChatWindowFixture : public ::testing::Test {
protected:
    // The primary screen is listed first.
    ChatWindowFixture() { screens.frames = {kPrimary, kRight}; }

    // Empty when nothing has been saved.
    QString stored() const { return settings.value(ChatWindowPositionManager::settingName).toString(); }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakeScreenInfo screens;
    // Declared after settings and screens, so both are built before the manager that uses them.
    ChatWindowPositionManager positions{settings, screens};
};

} // namespace

// Where a 420 by 560 window goes, for a pointer and a stored value.
TEST_F(ChatWindowFixture, PlacementTable)
{
    struct Case {
        const char* name;
        QPointF pointer;
        QJsonValue stored;
        QRectF frame;
    };
    // Centred across the visible frame, the lower edge at three quarters of the free height.
    const QJsonValue none(QJsonValue::Undefined);
    // For the primary screen, x = (1440 - 420) / 2 = 510 and y = 25 + 290 * 0.75 = 242.5; a stored
    // frame is kept as it is even when the pointer is on another screen; a stored frame off every
    // screen keeps its 500 by 300 size and is centred on the pointer's screen at x = 470; off
    // every screen with no stored frame, the frame set before restoring stays.
    const QList<Case> cases = {
        {"pointer on the primary screen", {500, 400}, none, {510, 25 + (850 - 560) * 0.75, 420, 560}},
        {"pointer on the right screen", {2000, -50}, none, {1440 + 750, -100 + (1050 - 560) * 0.75, 420, 560}},
        {"pointer on the top edge counts", {500, 900}, none, {510, 25 + (850 - 560) * 0.75, 420, 560}},
        {"pointer off every screen", {-50, -50}, none, {40, 100, 420, 560}},
        {"stored frame", {2000, 0}, QStringLiteral("{{-300, 850}, {500, 300}}"), {-300, 850, 500, 300}},
        {"stored frame off every screen",
         {500, 400},
         QStringLiteral("{{4000, 200}, {500, 300}}"),
         {470, 25 + (850 - 300) * 0.75, 500, 300}},
        {"unreadable stored text",
         {2000, 0},
         QStringLiteral("{{1, 2}}"),
         {1440 + 750, -100 + (1050 - 560) * 0.75, 420, 560}},
        {"stored value of another kind", {500, 400}, QJsonArray{1, 2, 3, 4}, {510, 25 + (850 - 560) * 0.75, 420, 560}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undefined stands for no stored value, so the previous case's setting is removed.
        if (c.stored.isUndefined())
            settings.remove(ChatWindowPositionManager::settingName);
        else
            settings.setValue(ChatWindowPositionManager::settingName, c.stored);
        screens.mouse = c.pointer;
        QWidget window;
        // Gives the window a known frame, which is what stays when the pointer is off every
        // screen.
        positions.setFrame(window, {40, 100, 420, 560});
        positions.restoreFrame(window);
        const QRectF frame = positions.frameOf(window);
        // Qt places windows on whole points.
        EXPECT_NEAR(frame.x(), c.frame.x(), 0.5);
        EXPECT_NEAR(frame.y(), c.frame.y(), 0.5);
        EXPECT_EQ(frame.size(), c.frame.size());
    }
}

TEST_F(ChatWindowFixture, FramesAreStoredInDesktopCoordinates)
{
    QWidget window;
    window.setGeometry(100, 50, 300, 200); // Qt's top-left origin on a 900-point-high primary screen
    positions.saveFrame(window);
    // The lower edge is 900 - 50 - 200 = 650 points above the primary's bottom.
    EXPECT_EQ(stored(), QStringLiteral("{{100, 650}, {300, 200}}"));
}

TEST_F(ChatWindowFixture, ShownWindowTakesTheStoredFrameOnTheNextTurn)
{
    settings.setValue(ChatWindowPositionManager::settingName, QStringLiteral("{{200, 300}, {400, 500}}"));
    ChatWindowController controller(new QWidget, nullptr, new PinnedModel, positions);
    controller.showWindow();
    // Right after showWindow the stored frame has not been applied yet; it comes on a later turn
    // of the event loop.
    EXPECT_NE(positions.frameOf(*controller.window()), QRectF(200, 300, 400, 500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions.frameOf(*controller.window()) == QRectF(200, 300, 400, 500); }));
    // The frames the window had while being shown were not stored over the one it came back to.
    QTest::qWait(20);
    EXPECT_EQ(stored(), QStringLiteral("{{200, 300}, {400, 500}}"));
}

TEST_F(ChatWindowFixture, LastMoveOrResizeWins)
{
    screens.mouse = {500, 400};
    ChatWindowController controller(new QWidget, nullptr, new PinnedModel, positions);
    controller.showWindow();
    // Waits for the save made on showing, so the next wait sees the frame from the move and
    // resize.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stored().isEmpty(); }));
    QWidget& window = *controller.window();
    window.move(30, 40);
    window.resize(350, 250);
    // The frame around a 350 by 250 content, with its top left at (30, 40) in Qt's coordinates.
    const QSize decorations = window.frameGeometry().size() - window.size();
    // move places the outer frame's top left and resize sets the content size, so the stored frame
    // adds the decorations; with none, y would be 900 - 40 - 250 = 610.
    const QRectF expected(30, 900 - 40 - 250 - decorations.height(), 350 + decorations.width(),
                          250 + decorations.height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored() == stringFromRect(expected); })) << stored().toStdString();

    // A notice about something that is not a window stores nothing.
    QWidget child(&window);
    // Cleared so that any later save would show up.
    settings.remove(ChatWindowPositionManager::settingName);
    // A child widget, the controller itself and null are each not a top-level window.
    controller.windowDidMove(&child);
    controller.windowDidResize(&controller);
    controller.windowDidMove(nullptr);
    // Lets any queued save run before checking.
    QTest::qWait(20);
    EXPECT_TRUE(stored().isEmpty());

    // Another chat window takes the frame the last one left.
    window.move(60, 70);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stored().isEmpty(); }));
    // The new controller reads the frame the move just stored.
    ChatWindowController next(new QWidget, nullptr, new PinnedModel, positions);
    next.showWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions.frameOf(*next.window()) == positions.frameOf(window); }));
}

TEST_F(ChatWindowFixture, PinButtonPinsTheWindowAboveOthers)
{
    ChatWindowManager manager(positions);
    ChatWindowController* controller = manager.openChatWindow(new QLabel(QStringLiteral("conversation")));
    // The manager's window is a ChatWindowView, which holds the pin button.
    auto* view = qobject_cast<ChatWindowView*>(controller->window());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(controller->pinnedModel()->pinned());
    EXPECT_FALSE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    QTest::mouseClick(view->pinButton(), Qt::LeftButton);
    EXPECT_TRUE(controller->pinnedModel()->pinned());
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The native window handle must carry the flag too, not only the widget.
    EXPECT_TRUE(view->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing a Qt widget's window flags hides it, so the view must be shown again after pinning.
    EXPECT_TRUE(view->isVisible());

    // The binding also runs from model to view, unchecking the button and dropping the flag.
    controller->pinnedModel()->setPinned(false);
    EXPECT_FALSE(view->pinButton()->isChecked());
    EXPECT_FALSE(view->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ChatWindowFixture, ManagerLetsClosedWindowsGo)
{
    auto manager = std::make_unique<ChatWindowManager>(positions);
    ChatWindowController* first = manager->openChatWindow(new QLabel);
    ChatWindowController* second = manager->openChatWindow(new QLabel);
    // Controllers are listed in the order their windows were opened.
    EXPECT_EQ(manager->windowCtrs(), (QList<ChatWindowController*>{first, second}));

    QSignalSpy firstGone(first, &QObject::destroyed);
    first->window()->close();
    // Closing removes the controller from the list at once, while the controller itself is
    // destroyed on a later turn.
    EXPECT_EQ(manager->windowCtrs(), QList<ChatWindowController*>{second});
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstGone.count() == 1; }));

    QPointer<QWidget> secondWindow = second->window();
    // Destroying the manager takes the still open window with it.
    manager.reset();
    EXPECT_TRUE(secondWindow.isNull());
}
