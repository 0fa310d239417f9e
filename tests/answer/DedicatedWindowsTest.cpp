/*
 * Tests how DedicatedWindows puts the answer pop-up, the audio player and the About window into
 * the window manager's panel, and how each replaces the one before. The fixture builds it from
 * quietDedicatedWindowServices over the WindowsFixture's manager, settings and screens, a scripted
 * streamer, fake audio engines, manual timers and a temporary folder under the test home where
 * speech is written. Tests read the result through manager.windowCtr() and its content view. The
 * windows member is declared after the fakes that services() uses, and the destructor closes the
 * panel before those fakes are destroyed.
 */
#include "answer/DedicatedWindows.h"

#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "audio/AudioPlayerView.h"
#include "shared/CloseButtonStyle.h"
#include "windows/FloatingPanel.h"

#include "fakes/FakeAudioEngine.h"
#include "fakes/FakeUrlOpener.h"
#include "fakes/ManualProgressTimer.h"
#include "fakes/ScriptedAnswerStreamer.h"
#include "support/LogCapture.h"
#include "windows/WindowsFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DedicatedWindowsTest : public WindowsFixture {
protected:
    DedicatedWindowsTest()
    {
        // The speech file is written into this folder, so the folder must exist before an audio
        // window is shown; the failure test removes it again.
        QDir().mkpath(temporary());
        screens.mouse = {500, 300};
    }
    // The panel's view goes while the fakes it uses still exist.
    ~DedicatedWindowsTest() override { closePanelNow(); }

    QString temporary() const { return home.path(QStringLiteral("tmp")); }
    QString speechFile() const { return QDir(temporary()).filePath(QStringLiteral("selected-tmptts.mp3")); }

    template <typename View>
    View* shownView() const
    {
        // Gives the panel's content view as View, or null when no panel is open or the view has
        // another type, since qobject_cast then returns null.
        const auto controller = manager.windowCtr();
        return controller ? qobject_cast<View*>(controller->window()->contentView()) : nullptr;
    }

    ScriptedAnswerStreamer streamer;
    FakeUrlOpener opener;
    FakeAudioFiles files;
    ManualTimers timers;
    AnswerActionFakes answerActions;
    DedicatedWindows windows{services()};

private:
    DedicatedWindowServices services()
    {
        // The quiet services, with the engine and timer factories replaced by fakes so audio
        // windows play nothing real.
        DedicatedWindowServices s = quietDedicatedWindowServices(manager, settings, screens, streamer, opener,
                                                                 temporary(), answerActions);
        s.player.engines = files.factory();
        s.player.timers = timers.factory();
        return s;
    }
};

TEST_F(DedicatedWindowsTest, PopupReplacesTheBarInAClosableKeyPanelThatHidesDoNotClose)
{
    // A transparent bar is shown first, so the test can see the pop-up take its place.
    manager.showInPanel(new QWidget, WindowType::Transparent, false);
    windows.showPopup(QStringLiteral("selected"), LLMAction(LLMAction::Kind::fixSpellingAndGrammar), false, false);

    auto* popup = shownView<PopupView>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text(), QStringLiteral("selected"));
    EXPECT_EQ(popup->action().kind(), LLMAction::Kind::fixSpellingAndGrammar);
    EXPECT_NE(popup->highlighter(), nullptr);
    EXPECT_EQ(manager.windowCtr()->type(), WindowType::Closable);
    EXPECT_TRUE(qobject_cast<FloatingPanel*>(manager.windowCtr()->window())->key());
    ASSERT_EQ(streamer.requests.size(), 1);
    EXPECT_EQ(streamer.requests[0].text, QStringLiteral("selected"));

    // Both hide modes return false and leave the pop-up in place: hiding the bar does not touch
    // this panel.
    EXPECT_FALSE(manager.hidePopBar(HideMode::expanded));
    EXPECT_FALSE(manager.hidePopBar(HideMode::original));
    EXPECT_EQ(shownView<PopupView>(), popup);

    // Clicking close removes the panel and cancels the running request.
    QTest::mouseClick(popup->closeButton(), Qt::LeftButton);
    EXPECT_EQ(manager.windowCtr(), nullptr);
    EXPECT_TRUE(streamer.requests[0].isCancelled());
}

TEST_F(DedicatedWindowsTest, PopupComesWithItsAnswerActions)
{
    windows.showPopup(QStringLiteral("selected"), LLMAction(LLMAction::Kind::summarize), false, false);
    auto* popup = shownView<PopupView>();
    ASSERT_NE(popup, nullptr);
    // The answer ends in a newline, which the wait below takes as the sign that it has been shown.
    streamer.requests[0].send(QStringLiteral("*Short*.\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->conversation().transText().endsWith(QLatin1Char('\n')); }));

    emit popup->copyClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.windowCtr() == nullptr; }));
    // Only the clipboard write reaches this journal; the copy's usage event and the closing are
    // not written to it.
    EXPECT_EQ(answerActions.journal.entries(), QStringList{QStringLiteral("set Short.")})
        << "the plain answer on the clipboard, then the panel closed";
}

TEST_F(DedicatedWindowsTest, ReadAloudPopupMakesNoRequest)
{
    // The last two arguments make a read-aloud-only pop-up that plays by itself, so no answer is
    // requested.
    windows.showPopup(QStringLiteral("read me"), LLMAction(LLMAction::Kind::respondToThis), true, true);
    auto* popup = shownView<PopupView>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->showReadAloudOnly());
    EXPECT_TRUE(popup->autoPlayReadAloud());
    EXPECT_TRUE(streamer.requests.isEmpty());
}

TEST_F(DedicatedWindowsTest, AudioPlayerWindowKeepsItsFileUntilItGoes)
{
    windows.showAudioPlayerWindow(QByteArrayLiteral("first"));
    ASSERT_NE(shownView<AudioPlayerView>(), nullptr);
    EXPECT_FALSE(qobject_cast<FloatingPanel*>(manager.windowCtr()->window())->key());
    // speechFile() is one fixed name, so each audio window writes over the file of the one before.
    QFile file(speechFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("first"));
    file.close();

    // A second window replaces the first; removing the first one's file must not take the new audio.
    windows.showAudioPlayerWindow(QByteArrayLiteral("second"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("second"));
    file.close();

    // Closing the panel deletes the file.
    manager.closePanel();
    EXPECT_FALSE(QFile::exists(speechFile()));
}

TEST_F(DedicatedWindowsTest, AudioFileFailuresAreLogged)
{
    LogCapture log;
    // With the folder removed, writing the speech fails, the failure is logged, and no window
    // opens.
    QDir().rmdir(temporary());
    windows.showAudioPlayerWindow(QByteArrayLiteral("x"));
    EXPECT_TRUE(log.contains(QStringLiteral("Error writing data to temporary file: ")));
    EXPECT_EQ(manager.windowCtr(), nullptr);

    // Removing a file that was never written logs an error of its own.
    DedicatedWindows::removeTemporarySpeechFile(speechFile());
    EXPECT_TRUE(log.contains(QStringLiteral("Error remove temporary file: ")));
}

TEST_F(DedicatedWindowsTest, WithoutATemporaryFolderTheAudioIsWrittenNowhere)
{
    DedicatedWindowServices s = quietDedicatedWindowServices(manager, settings, screens, streamer, opener, QString(),
                                                             answerActions);
    // The folder getter returns an empty path. The working folder is switched so the test can see
    // the file is not written there as a relative path.
    s.temporaryDirectory = [] { return QString(); }; // the folder could not be made
    DedicatedWindows noFolder(std::move(s));
    const QString working = home.path(QStringLiteral("working"));
    QDir().mkpath(working);
    const QString previous = QDir::currentPath();
    QDir::setCurrent(working);
    LogCapture log;
    noFolder.showAudioPlayerWindow(QByteArrayLiteral("x"));
    QDir::setCurrent(previous);

    EXPECT_TRUE(QDir(working).isEmpty()) << "not into the working folder";
    EXPECT_TRUE(log.contains(QStringLiteral("Error writing data to temporary file: ")));
    EXPECT_EQ(manager.windowCtr(), nullptr);
}

TEST_F(DedicatedWindowsTest, AboutWindowReplacesThePanelShownBeforeAndYieldsToTheNext)
{
    windows.showPopup(QStringLiteral("selected"), LLMAction(LLMAction::Kind::summarize), false, false);
    windows.showAboutWindow();
    // Showing About cancels the pop-up's request.
    EXPECT_TRUE(streamer.requests[0].isCancelled());

    ASSERT_NE(manager.windowCtr(), nullptr);
    EXPECT_EQ(manager.windowCtr()->type(), WindowType::Closable);
    // A QPointer turns null if the window is deleted, which lets the end of the test tell a
    // deleted window from a hidden one.
    QPointer<HostingWindow> about = manager.windowCtr()->window();
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About QuillmothAI"));
    EXPECT_EQ(about->size(), QSize(400, 600));
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(about->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_TRUE(about->isVisible());

    // Closing the window itself clears the panel.
    about->close();
    EXPECT_EQ(manager.windowCtr(), nullptr);

    // The next panel closes it.
    windows.showAboutWindow();
    about = manager.windowCtr()->window();
    windows.showPopup(QStringLiteral("selected"), LLMAction(LLMAction::Kind::summarize), false, false);
    // Delivers deferred deletes so that a window scheduled with deleteLater is gone; either
    // outcome, deleted or hidden, passes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull() || !about->isVisible());
    EXPECT_NE(manager.windowCtr()->window(), about.data());
}

} // namespace
