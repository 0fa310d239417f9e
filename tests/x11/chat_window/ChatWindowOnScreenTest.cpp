// Chat windows on a real X server with a window manager, whose decorations are part of the frame:
// a window shown again comes back to the very frame that was stored, however often.
#include "chat/ChatWindowController.h"
#include "chat/ChatWindowManager.h"
#include "chat/ChatWindowPositionManager.h"
#include "chat/PinnedModel.h"
#include "chat/RectText.h"
#include "platform/qt/QtScreenInfo.h"
#include "shared/SettingsStore.h"
#include "support/ManagedWindows.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class ChatWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(windowManagerManagesWindows()); }

    QString stored() const { return settings.value(ChatWindowPositionManager::settingName).toString(); }

    // Opens a chat window and waits until it is placed and the window manager is done with it.
    ChatWindowController* open()
    {
        ChatWindowController* controller = manager.openChatWindow(new QLabel(QStringLiteral("conversation")));
        QWidget* window = controller->window();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, 5000));
        settle(*window);
        return controller;
    }

    // Waits until the window's frame has stopped changing and the last frame stored has been written.
    void settle(const QWidget& window)
    {
        QRect last;
        int still = 0;
        while (still < 5) {
            QTest::qWait(50);
            still = window.frameGeometry() == last ? still + 1 : 0;
            last = window.frameGeometry();
        }
    }

    void closeAll()
    {
        manager.closeAll();
        QTest::qWait(100);
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    QtScreenInfo screens;
    ChatWindowPositionManager positions{settings, screens};
    ChatWindowManager manager{positions};
};

} // namespace

TEST_F(ChatWindowOnScreen, ComesBackToTheStoredFrameWithoutDrifting)
{
    const QRectF frame(300, 250, 500, 420);
    settings.setValue(ChatWindowPositionManager::settingName, stringFromRect(frame));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ChatWindowController* controller = open();
        EXPECT_EQ(positions.frameOf(*controller->window()), frame);
        EXPECT_EQ(rectFromString(stored()), frame);
        // The decorations are outside the content.
        EXPECT_LT(controller->window()->geometry().height(), controller->window()->frameGeometry().height());
        closeAll();
    }
}

TEST_F(ChatWindowOnScreen, TheUsersMoveAndResizeAreWhatTheNextWindowTakes)
{
    ChatWindowController* controller = open();
    QWidget& window = *controller->window();
    // As the window manager does for the user: the window is moved, then resized.
    QProcess::execute(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowmove"), QString::number(window.winId()), QStringLiteral("140"), QStringLiteral("160")});
    settle(window);
    QProcess::execute(
        QStringLiteral("xdotool"),
        {QStringLiteral("windowsize"), QString::number(window.winId()), QStringLiteral("610"), QStringLiteral("480")});
    settle(window);
    const QRectF left = positions.frameOf(window);
    EXPECT_EQ(window.size(), QSize(610, 480));
    EXPECT_EQ(rectFromString(stored()), left);
    closeAll();

    ChatWindowController* next = open();
    EXPECT_EQ(positions.frameOf(*next->window()), left);
}

// Without a stored frame the window goes to the screen under the pointer, centred across its visible
// frame, its lower edge at three quarters of the free height: decorations included.
TEST_F(ChatWindowOnScreen, FirstWindowIsPlacedUnderThePointer)
{
    QCursor::setPos(300, 300);
    ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == QPoint(300, 300); }, 5000));
    ChatWindowController* controller = open();
    const QRectF frame = positions.frameOf(*controller->window());
    const QRectF visible = screens.screens().first().visibleFrame;
    EXPECT_NEAR(frame.x(), visible.x() + (visible.width() - frame.width()) / 2, 1);
    EXPECT_NEAR(frame.y(), visible.y() + (visible.height() - frame.height()) * 0.75, 1);
    EXPECT_EQ(rectFromString(stored()), frame);

    // Kept to be looked at: the window and a margin of the desktop around it.
    controller->pinnedModel()->setPinned(true);
    QTest::qWait(300);
    const QRect shot = controller->window()->frameGeometry().adjusted(-20, -20, 20, 20);
    const QString folder = QStringLiteral(CHAT_WINDOW_ARTEFACTS);
    QDir().mkpath(folder);
    const QString geometry =
        QStringLiteral("%1x%2+%3+%4").arg(shot.width()).arg(shot.height()).arg(shot.x()).arg(shot.y());
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"), geometry,
                                 folder + QStringLiteral("/chat-window.png")}),
              0);
}
