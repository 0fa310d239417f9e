/*
 * These tests cover starting a plug-in's command and the limits placed on it. They cover
 * resolveExecutable, runPluginCommand, pluginSearchPath and PluginCommandLimits. Each test writes
 * small shell scripts into a temporary folder and runs them. It checks how a command is found, the
 * child's arguments, folder and environment, how output and error output are joined and checked as
 * UTF-8, and the time, grace-period and output limits. Runs are timed against a bound below their
 * sleeps to show a limit ended them. endsSoon polls /proc to prove a child's own children were
 * ended too.
 */
#include "actions/PluginCommand.h"
#include "support/QtPrinters.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

using namespace std::chrono_literals;

// Whether the process `pid` is gone, or a zombie with nothing left to run, within a few seconds.
bool endsSoon(pid_t pid)
{
    // Polls every 20 ms for up to five seconds, then gives up with false.
    const QDeadlineTimer deadline(5s);
    for (;;) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        // Once the process has been reaped its stat file can no longer be opened, so it counts as
        // ended.
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray fields = stat.readAll();
        // The state letter is two characters past the last ')', since the command name in
        // parentheses may itself hold ')'. A zombie, "Z", counts as ended.
        if (fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

class PluginCommandTest : public ::testing::Test {
protected:
    // Writes `body` as a file at `relative` under the temporary folder, executable unless told not.
    QString write(const QString& relative, const QByteArray& body, bool executable = true)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        file.close();
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        file.setPermissions(permissions);
        return path;
    }

    QString script(const QString& relative, const QByteArray& commands)
    {
        // Puts a shell interpreter line in front of the commands, so the file runs directly once
        // made executable.
        return write(relative, "#!/bin/sh\n" + commands);
    }
    QString path(const QString& relative) const { return folder.filePath(relative); }

    // The temporary folder and everything written in it are removed when the fixture ends.
    QTemporaryDir folder;
};

TEST_F(PluginCommandTest, ResolvesAsPathThenInTheFolderThenAlongTheSearchPath)
{
    script("bin/tool", "");
    script("work/tool", "");
    script("a/only-on-path", "");
    script("b/only-on-path", "");
    write("work/plain", "", false);
    script("a/plain", "");
    QDir().mkpath(path("work/folder"));
    script("a/folder", "");
    // The search path begins with two empty entries and ends with one, which checks that empty
    // entries are skipped rather than read as the current folder.
    const QString searchPath = "::" + path("a") + ":" + path("b") + ":";

    struct Case {
        QString command;
        std::optional<QString> directory;
        std::optional<QString> searchPath;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {path("bin/tool"), path("work"), searchPath, path("bin/tool")},     // a path wins over everything
        {"tool", path("work"), path("bin"), path("work/tool")},             // the folder before the search path
        {"only-on-path", path("work"), searchPath, path("a/only-on-path")}, // first folder, empty entries skipped
        {"plain", path("work"), searchPath, path("a/plain")},               // not executable: looked for further
        {"folder", path("work"), searchPath, path("a/folder")},             // a folder is no executable
        {"tool", std::nullopt, std::nullopt, std::nullopt},                 // nowhere to look
        {"missing", path("work"), searchPath, std::nullopt},
        {path("work/plain"), std::nullopt, searchPath, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveExecutable(c.command, c.directory, c.searchPath), c.expected) << c.command.toStdString();
}

TEST_F(PluginCommandTest, RunsInTheFolderWithArgumentsUnchangedAndJoinsOutputThenErrors)
{
    // The script writes to the error stream first, then prints the working folder and each
    // argument in brackets. An empty argument shows as "[]".
    script("work/tool", "echo to-error >&2\npwd\nfor argument in \"$@\"; do printf '[%s]\\n' \"$argument\"; done\n");
    const PluginCommandRun run = runPluginCommand(path("work"), "tool", {"fixed", R"({"text": "a b"})", ""}, {});
    EXPECT_FALSE(run.launchError);
    // Output comes before error output although the error was written first, so the two streams
    // are gathered apart and joined. The JSON argument keeps its space, showing arguments are not
    // split by a shell.
    EXPECT_EQ(run.output, QDir(path("work")).canonicalPath() + "\n[fixed]\n[{\"text\": \"a b\"}]\n[]\nto-error\n");
}

// The child gets only the given entries plus PATH. That PATH is two fixed folders put before this
// process's own PATH, replacing the given "/ignored". An empty value is still passed, as "EMPTY=".
TEST_F(PluginCommandTest, ChildEnvironmentIsExactlyTheGivenEntriesAndThePluginSearchPath)
{
    const QString ownPath = qEnvironmentVariable("PATH");
    const PluginCommandRun run = runPluginCommand(
        path("."), "/usr/bin/env", {}, {{"SELECTED_OPTIONS_LANG", "fr"}, {"PATH", "/ignored"}, {"EMPTY", ""}});
    ASSERT_TRUE(run.output);
    QStringList lines = run.output->split('\n', Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(
        lines,
        (QStringList{"EMPTY=", "PATH=/opt/homebrew/bin:/opt/homebrew/sbin:" + ownPath, "SELECTED_OPTIONS_LANG=fr"}));
}

TEST_F(PluginCommandTest, WithoutAnApplicationPathTheChildHasNone)
{
    const QByteArray ownPath = qgetenv("PATH");
    qunsetenv("PATH");
    const PluginCommandRun run = runPluginCommand(path("."), "/usr/bin/env", {}, {{"PATH", "/given"}, {"A", "1"}});
    const std::optional<QString> searchPath = pluginSearchPath();
    // PATH is restored before any check, so a failed expectation cannot leave the test process
    // without it.
    qputenv("PATH", ownPath);
    EXPECT_FALSE(searchPath);
    // With no PATH of its own, this process has no plug-in search path, and a given PATH is
    // dropped too, so only A=1 reaches the child.
    EXPECT_EQ(run.output, "A=1\n");
}

// A command that cannot be found and a working folder that does not exist both give a launch error
// and no output.
TEST_F(PluginCommandTest, CommandsThatCannotStartFailWithTheLaunchError)
{
    script("work/tool", "echo ran\n");
    const PluginCommandRun missing = runPluginCommand(path("work"), "no-such-tool", {}, {});
    EXPECT_TRUE(missing.launchError);
    EXPECT_FALSE(missing.output);
    const PluginCommandRun badFolder = runPluginCommand(path("gone"), path("work/tool"), {}, {});
    EXPECT_TRUE(badFolder.launchError);
    EXPECT_FALSE(badFolder.output);
}

// Output is text only when both streams together are valid UTF-8. A multi-byte character cut off
// at the end fails the check. A child that writes nothing gives an empty string rather than none,
// even with exit status 3.
TEST_F(PluginCommandTest, OutputThatIsNotUtf8GivesNoText)
{
    struct Case {
        QByteArray commands;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"printf 'ok \\303\\251'", QString::fromUtf8("ok \xc3\xa9")},
        {"printf 'bad \\377'", std::nullopt},
        {"printf 'cut \\303'", std::nullopt},                // a character broken off at the end
        {"printf 'fine'; printf '\\377' >&2", std::nullopt}, // the error stream counts too
        {"exit 3", QString()},                               // nothing written, whatever the exit status
    };
    for (const Case& c : cases) {
        script("work/tool", c.commands);
        const PluginCommandRun run = runPluginCommand(path("work"), "tool", {}, {});
        EXPECT_FALSE(run.launchError) << c.commands.toStdString();
        EXPECT_EQ(run.output, c.expected) << c.commands.toStdString();
    }
}

TEST_F(PluginCommandTest, ChildPastTheTimeLimitIsTerminatedAndItsOutputKept)
{
    // Callers that pass no limits, as the plug-in tools do, give a child a minute.
    EXPECT_EQ(PluginCommandLimits().timeLimit, 60s);

    script("work/tool", "echo before\nexec sleep 60\n");
    QElapsedTimer clock;
    clock.start();
    // This sets a 300 ms time limit and a 10 s grace period. exec makes sleep the shell's own
    // process, so the termination reaches it. Finishing well under nine seconds shows termination
    // alone ended it, without waiting out the grace period.
    const PluginCommandRun run = runPluginCommand(path("work"), "tool", {}, {}, {300ms, 10'000ms});
    EXPECT_LT(clock.elapsed(), 9'000) << "the child was not terminated at the time limit";
    EXPECT_EQ(run.output, "before\n");
}

TEST_F(PluginCommandTest, ChildIgnoringTerminationIsKilledAfterTheGracePeriod)
{
    // The child ignores termination, so only the kill after the 300 ms grace period can end it.
    script("work/tool", "trap '' TERM\necho started\nwhile :; do sleep 1; done\n");
    QElapsedTimer clock;
    clock.start();
    const PluginCommandRun run = runPluginCommand(path("work"), "tool", {}, {}, {300ms, 300ms});
    EXPECT_LT(clock.elapsed(), 9'000) << "the child was not killed";
    EXPECT_EQ(run.output, "started\n");
}

TEST_F(PluginCommandTest, ChildWritingWithoutEndIsKilledAtTheOutputLimitAndItsStartKept)
{
    struct Case {
        QByteArray commands;
        qsizetype limit;
        QString expected; // the output's start; a character the limit cuts is dropped whole
    };
    // é takes two bytes, so a five-byte limit keeps two whole é and drops the half character. The
    // third case shows error output counts toward the limit.
    const QList<Case> cases = {
        {"while :; do echo 0123456789; done\n", 64 * 1024, QStringLiteral("0123456789\n")},
        {"while :; do printf '\\303\\251'; done\n", 5, QStringLiteral("\u00e9\u00e9")},
        {"while :; do echo oops >&2; done\n", 10, QStringLiteral("oops\noops")},
    };
    for (const Case& c : cases) {
        script("work/tool", c.commands);
        QElapsedTimer clock;
        clock.start();
        // The time limit is a minute, so only the output limit can end these runs inside the
        // nine-second bound.
        const PluginCommandRun run = runPluginCommand(path("work"), "tool", {}, {}, {60s, 10s, c.limit});
        EXPECT_LT(clock.elapsed(), 9'000) << "the child ran on past the limit: " << c.commands.toStdString();
        ASSERT_TRUE(run.output) << c.commands.toStdString();
        // The limit is in UTF-8 bytes, so the text's encoded size is what must stay within it.
        EXPECT_LE(run.output->toUtf8().size(), c.limit);
        EXPECT_TRUE(run.output->startsWith(c.expected)) << run.output->left(40).toStdString();
    }
}

// A child's children are in its process group: past a limit the whole group ends, not the child alone.
TEST_F(PluginCommandTest, PastALimitTheChildsChildrenEndWithIt)
{
    struct Case {
        const char* name;
        QByteArray commands; // each starts a descendant that writes nothing and writes its id to "started"
        PluginCommandLimits limits;
    };
    const Case cases[] = {
        {"time limit", "sleep 100 & echo $! > started\nsleep 100\n", {300ms, 10s}},
        {"grace period, termination ignored by all",
         "(trap '' TERM; sleep 100) & echo $! > started\ntrap '' TERM\nsleep 100\n",
         {300ms, 300ms}},
        {"output limit, both outputs written without end",
         "sleep 100 & echo $! > started\nyes out & yes err >&2\n",
         {60s, 10s, 64 * 1024}},
    };
    for (const Case& c : cases) {
        // The old id file is removed first, so a case never reads a descendant id left by the
        // previous one.
        QFile::remove(path("work/started"));
        script("work/tool", c.commands);
        QElapsedTimer clock;
        clock.start();
        const PluginCommandRun run = runPluginCommand(path("work"), "tool", {}, {}, c.limits);
        EXPECT_LT(clock.elapsed(), 9'000) << c.name;
        ASSERT_TRUE(run.output) << c.name;
        EXPECT_LE(run.output->size(), c.limits.outputLimit) << c.name;

        QFile started(path("work/started"));
        ASSERT_TRUE(started.open(QIODevice::ReadOnly)) << c.name;
        const pid_t descendant = started.readAll().trimmed().toInt();
        ASSERT_GT(descendant, 0) << c.name;
        // A descendant that outlives the run is killed here, so it does not keep running after the
        // test, and the case fails.
        if (!endsSoon(descendant)) {
            ::kill(descendant, SIGKILL);
            ADD_FAILURE() << "the child's own child ran on past the " << c.name;
        }
    }
}

// The background subshell keeps the output pipe open for 30 seconds. The run still returns once
// the script itself exits, and the late line never reaches the output.
TEST_F(PluginCommandTest, DescendantKeepingTheOutputOpenDoesNotHoldTheRun)
{
    script("work/tool", "echo now\n(sleep 30; echo late) &\n");
    QElapsedTimer clock;
    clock.start();
    const PluginCommandRun run = runPluginCommand(path("work"), "tool", {}, {});
    EXPECT_LT(clock.elapsed(), 20'000) << "the run waited for the child's descendant";
    EXPECT_EQ(run.output, "now\n");
}

} // namespace
