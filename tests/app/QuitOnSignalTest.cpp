// SIGTERM ends the program within two seconds, however it is stuck.
#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Stall {
    const char* stuck;
    int withinMs;
};

class QuitOnSignalTest : public ::testing::TestWithParam<Stall> {};

TEST_P(QuitOnSignalTest, SigtermEndsTheProcessInTime)
{
    QProcess program;
    program.start(QStringLiteral(QUILLMOTH_STALLED_QUIT), {QString::fromLatin1(GetParam().stuck)});
    ASSERT_TRUE(program.waitForReadyRead(10000));
    ASSERT_EQ(program.readLine().trimmed(), QByteArrayLiteral("ready"));

    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000)) << "still running";
    EXPECT_LT(clock.elapsed(), GetParam().withinMs);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stalls, QuitOnSignalTest,
                         ::testing::Values(Stall{"", 1000},      // a plain quit does not wait for the last resort
                                           Stall{"gui", 2000},   // the event loop never sees the signal
                                           Stall{"pool", 2000}), // a capture never ends
                         [](const auto& info) { return std::string(*info.param.stuck ? info.param.stuck : "none"); });

} // namespace
