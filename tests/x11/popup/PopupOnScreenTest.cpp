// The answer pop-up in a real floating panel on the test script's X server: it grows upward from the
// lower edge where it was placed while a long answer streams in, and its screenshots are kept to be
// looked at.
#include "answer/DedicatedWindows.h"
#include "answer/HoverTooltipModifier.h"
#include "answer/MessageBubbles.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "app/DarkAppearance.h"
#include "platform/qt/QtScreenInfo.h"
#include "platform/x11/X11Compositor.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include "support/ManagedWindows.h"
#include "support/WindowStack.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDir>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QPoint kPointer(760, 980);

class PopupOnScreen : public ::testing::Test, public WindowStack<QtScreenInfo, X11Compositor> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(windowManagerManagesWindows());
        applyDarkAppearance();
        // Near the bottom of the screen: the pop-up opens above the pointer and grows upward.
        QCursor::setPos(kPointer);
        ASSERT_TRUE(QTest::qWaitFor([] { return QCursor::pos() == kPointer; }, 5000));
    }
    ~PopupOnScreen() override { closePanelNow(); }

    PopupView* popup() const
    {
        const auto controller = manager.windowCtr();
        return controller ? qobject_cast<PopupView*>(controller->window()->contentView()) : nullptr;
    }
    QRect panelGeometry() const { return manager.windowCtr()->window()->geometry(); }

    // Streams `answer` in pieces of `pieceLength`, letting the event loop run between them.
    void stream(int request, const QString& answer, int pieceLength)
    {
        for (qsizetype at = 0; at < answer.size(); at += pieceLength) {
            streamer.requests[request].send(answer.mid(at, pieceLength));
            QTest::qWait(1);
        }
        QTest::qWait(100);
    }

    // Whether the window manager has put the panel on screen.
    bool panelViewable() const
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"),
                   {QStringLiteral("-id"), QString::number(manager.windowCtr()->window()->winId())});
        info.waitForFinished();
        return info.readAllStandardOutput().contains("IsViewable");
    }

    // The whole screen, kept with the test's build artefacts and in the temporary folder.
    void screenshot(const QString& name) const
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return panelViewable(); }, 10000));
        QTest::qWait(300); // the last frame reaches the screen
        const QString path = QDir::temp().filePath(name);
        EXPECT_EQ(
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path}), 0);
        EXPECT_TRUE(QFile::exists(path));
        QFile::remove(name);
        QFile::copy(path, name);
    }

    QuietDedicatedWindows popups{manager, settings, screens, home.path(QString())};
    ScriptedAnswerStreamer& streamer = popups.streamer;
    DedicatedWindows& windows = popups.windows;
};

TEST_F(PopupOnScreen, GrowsUpwardWhileALongAnswerStreams)
{
    windows.showPopup(QStringLiteral("Clear writing"), LLMAction(LLMAction::Kind::summarize), false, false);
    ASSERT_NE(popup(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.windowCtr()->window()->isVisible(); }, 5000));
    QTest::qWait(200);
    const QRect waiting = panelGeometry();
    screenshot(QStringLiteral("quillmoth-popup-waiting.png"));

    stream(0, sampleMarkdownAnswer(4000), 40);
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup()->textHeight() == PopupView::maximumTextHeight; }, 5000));
    QTest::qWait(200);
    const QRect answered = panelGeometry();
    EXPECT_GT(answered.height(), waiting.height() + 300);
    EXPECT_EQ(answered.bottom(), waiting.bottom());
    EXPECT_EQ(answered.width(), PopupView::popupWidth);
    screenshot(QStringLiteral("quillmoth-popup-long-answer.png"));
}

TEST_F(PopupOnScreen, FollowUpShowsQuestionAndWaitingAnswer)
{
    windows.showPopup(QStringLiteral("Clear writing"), LLMAction(LLMAction::Kind::summarize), false, false);
    ASSERT_NE(popup(), nullptr);
    stream(0, QStringLiteral("A **short** answer, with `code` and a list:\n\n- one\n- two\n"), 8);
    popup()->conversation().setFollowUpQuestion(QStringLiteral("Can you say it in Hebrew? \u05E9\u05DC\u05D5\u05DD"));
    popup()->conversation().submitFollowUp();
    QTest::qWait(200);
    EXPECT_EQ(popup()->conversation().messageCount(), 3);

    // Resting on the copy button shows its tooltip.
    auto* copy = popup()->toolbar()->findChildren<QAbstractButton*>().first();
    auto* tooltip = copy->findChild<HoverTooltipModifier*>();
    ASSERT_NE(tooltip, nullptr);
    QCursor::setPos(copy->mapToGlobal(copy->rect().center()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip->shouldPopover(); }, 5000));
    screenshot(QStringLiteral("quillmoth-popup-follow-up.png"));
}

} // namespace
