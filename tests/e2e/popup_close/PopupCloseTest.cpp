// The real program as a new user meets it: reading a selection aloud and closing the pop-up with its
// own button, while the speech plays, after it ended and while it loads, leaves the program running
// and silent, and a clean quit afterwards leaves none of its speech files behind; a web search whose
// engine cannot start shows the pop-up's message and nothing else ends.
#include "audio/Mp3Fixture.h"
#include "e2e/RealProgram.h"
#include "fakes/FakeOpenAIServer.h"
#include "support/PrivateSoundServer.h"

#include <QDir>

#include <unistd.h>

namespace {
[[maybe_unused]] const bool kServer = PrivateSoundServer::install();

class PopupCloseTest : public RealProgramTest {
protected:
    // A selection low in the target, so that the pop-up rising from the pointer fits on the screen;
    // gives the bar shown for it.
    QString selectInTarget(const QString& sentence)
    {
        QString before;
        for (int line = 1; line <= 12; ++line)
            before += QStringLiteral("Line %1\n").arg(line);
        target.setText(before + sentence);
        target.focus(QStringLiteral("editor"));
        const int start = int(before.size());
        return showBar(target.point(start), target.point(start + int(sentence.size())));
    }

    // Clicks the red circle on the pop-up's top-left corner.
    void closeWithItsButton(const QString& popup)
    {
        const QPoint corner = windowRect(popup).topLeft() + QPoint(11, 11);
        xdotool({"mousemove", QString::number(corner.x()), QString::number(corner.y()), "click", "1"});
        EXPECT_TRUE(QTest::qWaitFor([&] { return programWindows().isEmpty(); }, 5000)) << "the pop-up closed";
        QTest::qWait(1000); // whatever the close left for later has run
        EXPECT_EQ(program.state(), QProcess::Running) << "the program lives on";
    }

    TargetProgram target;
};

TEST_F(PopupCloseTest, ClosingAReadAloudPopupWhilePlayingAfterTheEndAndWhileLoading)
{
    if (!PrivateSoundServer::running)
        GTEST_SKIP() << "pulseaudio is not installed";
    pinAction(QStringLiteral("quillmothai.readaloud"));
    const QSslConfiguration tls = localhostTls(folder.path());
    FakeOpenAIServer service(tls);
    useService(service.port());
    auto speech = [&](double seconds, int delayMs) {
        QFile mp3(makeToneMp3(folder.path(), QStringLiteral("speech.mp3"), seconds));
        EXPECT_TRUE(mp3.open(QIODevice::ReadOnly));
        FakeOpenAIServer::Answer answer = FakeOpenAIServer::plainAnswer(200, "OK", "audio/mpeg", mp3.readAll());
        answer.segments[0].delayMs = delayMs;
        service.enqueue(answer);
    };
    // The test's PULSE_SERVER: the program plays into the private server. A runtime folder of its own.
    const QString runtime = folder.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    startProgram(environment);

    // While playing.
    speech(10, 0);
    QString bar = selectInTarget(QStringLiteral("Read the first sentence aloud."));
    ASSERT_FALSE(bar.isEmpty()) << "no bar";
    clickPinnedAction(bar);
    QString popup = waitForPopupReplacing(bar);
    ASSERT_FALSE(popup.isEmpty()) << "no pop-up";
    ASSERT_TRUE(service.waitForRequests(1, 10000));
    EXPECT_EQ(service.requests()[0].path, QByteArrayLiteral("/v1/audio/speech"));
    ASSERT_TRUE(QTest::qWaitFor([] { return PrivateSoundServer::playingStreams() == 1; }, 10000)) << "no sound";
    QTest::qWait(2000); // the waveform is read, and part of it played
    screenshot(QStringLiteral("read-aloud-playing"));
    closeWithItsButton(popup);
    EXPECT_TRUE(QTest::qWaitFor([] { return PrivateSoundServer::playingStreams() == 0; }, 5000)) << "still sounding";

    // After the end.
    speech(0.5, 0);
    bar = selectInTarget(QStringLiteral("Read the second sentence aloud."));
    ASSERT_FALSE(bar.isEmpty()) << "no bar";
    clickPinnedAction(bar);
    popup = waitForPopupReplacing(bar);
    ASSERT_FALSE(popup.isEmpty()) << "no pop-up";
    ASSERT_TRUE(service.waitForRequests(2, 10000));
    QTest::qWait(3000);
    closeWithItsButton(popup);

    // While loading: the speech arrives after the pop-up has gone.
    speech(2, 1500);
    bar = selectInTarget(QStringLiteral("Read the third sentence aloud."));
    ASSERT_FALSE(bar.isEmpty()) << "no bar";
    clickPinnedAction(bar);
    popup = waitForPopupReplacing(bar);
    ASSERT_FALSE(popup.isEmpty()) << "no pop-up";
    ASSERT_TRUE(service.waitForRequests(3, 10000));
    closeWithItsButton(popup);
    QTest::qWait(2000);
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_EQ(PrivateSoundServer::playingStreams(), 0);

    const QDir speechFiles(runtime + QStringLiteral("/QuillmothAI/QuillmothAITTS"));
    EXPECT_EQ(speechFiles.entryList({QStringLiteral("tts-*.mp3")}, QDir::Files).size(), 3);
    program.terminate(); // a clean quit, as the session's end asks for one
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList())
        << "the runtime folder keeps something of ours";
}

TEST_F(PopupCloseTest, AWebSearchWhoseEngineCannotStartFailsAlone)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root meets the sandbox refusal";
    pinAction(QStringLiteral("quillmothai.websearch"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    startProgram(environment);

    // Two words: one word shows the bar's compact face.
    const QString bar = selectInTarget(QStringLiteral("moth wings"));
    ASSERT_FALSE(bar.isEmpty()) << "no bar";
    clickPinnedAction(bar);
    const QString popup = waitForPopupReplacing(bar);
    ASSERT_FALSE(popup.isEmpty()) << "no pop-up";
    QTest::qWait(2000);
    EXPECT_EQ(program.state(), QProcess::Running) << "the web engine ended the program";
    screenshot(QStringLiteral("web-search-refused"));
    closeWithItsButton(popup);
}

} // namespace
