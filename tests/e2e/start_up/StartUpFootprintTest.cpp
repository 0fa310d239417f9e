// The real program after start, at rest: the web engine, the OpenGL stack, the network and TLS
// libraries, the Markdown parser, the code highlighter and the sound stack are loaded when a part
// first needs them, so a session that has used none of them holds none of them.
#include "e2e/RealProgram.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray procFile(qint64 pid, const QString& name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Nanoseconds every thread of the process has run.
long long cpuTime(qint64 pid)
{
    long long total = 0;
    const QString tasks = QStringLiteral("task");
    for (const QString& thread :
         QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        total += procFile(pid, tasks + u'/' + thread + QStringLiteral("/schedstat")).split(' ').value(0).toLongLong();
    return total;
}

class StartUpFootprint : public RealProgramTest {};

TEST_F(StartUpFootprint, NoLibraryOfAModuleUntilItsPartIsUsed)
{
    ASSERT_TRUE(folder.isValid());
    SettingsStore(settingsFile()).set(Keys::hasCompletedOnboarding, true);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Named, but not to be read before a secure request.
    environment.insert(QStringLiteral("SSL_CERT_DIR"), QStringLiteral("/etc/ssl/certs"));
    startProgram(environment);
    const qint64 pid = program.processId();

    // At rest: no thread has run for half a second.
    long long last = -1;
    int quietTurns = 0;
    for (int turn = 0; turn < 600 && quietTurns < 10; ++turn) {
        QTest::qWait(50);
        const long long now = cpuTime(pid);
        quietTurns = now == last ? quietTurns + 1 : 0;
        last = now;
    }
    ASSERT_EQ(quietTurns, 10) << "the program never came to rest";
    ASSERT_EQ(program.state(), QProcess::Running);

    const QByteArray maps = procFile(pid, QStringLiteral("maps"));
    EXPECT_TRUE(maps.contains("libQt6XcbQpa")) << "not started on the X server";
    for (const char* library :
         {"libQt6WebEngineCore", "libQt6Quick", "libQt6Qml", "libGLX_mesa", "_dri.so", "libssl", "libQt6Network",
          "libgssapi_krb5", "libcurl", "libcmark-gfm", "libsource-highlight", "libQt6Multimedia", "libmpg123"})
        EXPECT_FALSE(maps.contains(library)) << library << " is loaded";

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(5000));
}

} // namespace
