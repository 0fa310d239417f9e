// The real program's clean quit empties its folder in the runtime folder, but for a journal of keys
// another run keeps remapped: that run's only way back to the keyboard it found. A quit just after the
// first bar, while the network's start-up still runs off the GUI thread, ends as cleanly.
#include "base/ProcessStatus.h"
#include "e2e/RealProgram.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

class QuitTest : public RealProgramTest {};

TEST_F(QuitTest, AnotherRunsJournalOfRemappedKeysOutlivesTheQuit)
{
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "runs inside the test script's private D-Bus session";
    skipOnboarding();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/QuillmothAI");
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // This test process stands for the other run: it is running.
    const QString journal = runtime + QStringLiteral("/remapped-keys-") + qEnvironmentVariable("DISPLAY");
    const std::optional<ProcessStatus> us = ProcessStatus::of(::getpid());
    ASSERT_TRUE(us);
    const QByteArray lines = QByteArray::number(::getpid()) + "\nstarted " + QByteArray::number(us->startTime) + "\n";
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
    file.close();
    QFile speech(runtime + QStringLiteral("/speech-left.mp3"));
    ASSERT_TRUE(speech.open(QIODevice::WriteOnly));
    speech.close();

    startProgram();
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            return QDBusConnection::sessionBus()
                .interface()
                ->isServiceRegistered(QStringLiteral("quillmothai.QuillmothAI"))
                .value();
        },
        15000));
    QTest::qWait(1000); // its quit on a signal is set up right after it takes its name
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));

    EXPECT_FALSE(QFileInfo::exists(speech.fileName())) << "the quit empties the folder";
    ASSERT_TRUE(QFileInfo::exists(journal)) << "another run's journal is kept";
    QFile kept(journal);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), lines);
}

// A logout right after the first bar: the bar starts reading the certificate authorities, which a quit
// must not cut short under the exit handlers.
TEST_F(QuitTest, SigtermJustAfterTheFirstBarEndsTheProgramCleanly)
{
    skipOnboarding();
    XtermProgram xterm(QStringLiteral("logout right after the first bar"));
    for (int run = 0; run < 6 && !HasFailure(); ++run) {
        SCOPED_TRACE(run);
        startProgram();
        ASSERT_FALSE(showBar(xterm.cell(0), xterm.cell(12)).isEmpty()) << "the program never showed a bar";
        ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
        ASSERT_TRUE(program.waitForFinished(5000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        xdotool({"mousemove", "1900", "1060"});
    }
}

} // namespace
