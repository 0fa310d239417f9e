/*
 * Runs a private pulseaudio as a GoogleTest global environment. install() registers one instance.
 * SetUp() starts the server on a Unix socket inside the instance's temporary home and points this
 * process at it. TearDown() stops it. The socket path is a static shared with address() and
 * playingStreams(), so both name the server only once SetUp() has set it.
 */
#include "support/PrivateSoundServer.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>

bool PrivateSoundServer::install()
{
    // The function-local static runs the registration on the first call only, however many test
    // files call install().
    static const bool installed = ::testing::AddGlobalTestEnvironment(new PrivateSoundServer) != nullptr;
    return installed;
}

void PrivateSoundServer::SetUp()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    // Without pulseaudio on the path, running stays false and PULSE_SERVER is left as it was.
    if (program.isEmpty())
        return;
    s_socket = m_home.path(QStringLiteral("native"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME and XDG_RUNTIME_DIR both point into the temporary folder, so the server's runtime and
    // state files stay out of the user's.
    environment.insert(QStringLiteral("HOME"), m_home.path({}));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path({}));
    // Off the session bus, where the sound server of another test program may hold the server's name.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
    m_server.setProcessEnvironment(environment);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test program killed on its time-out must not leave the server behind.
    m_server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -n skips the default configuration, so only the listed modules load: a null sink, a source
    // remapped from its monitor, and the native protocol on the private socket with anonymous
    // access, so clients need no cookie.
    m_server.start(
        program,
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
         QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speaker"), QStringLiteral("-L"),
         QStringLiteral("module-remap-source source_name=microphone master=speaker.monitor"), QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + s_socket});
    // The socket file appearing is taken as the sign that the server accepts clients, with up to
    // 10 seconds allowed.
    running = m_server.waitForStarted() && QTest::qWaitFor([] { return QFile::exists(s_socket); }, 10'000);
    // Set whenever pulseaudio was found, even if it did not come up in time.
    qputenv("PULSE_SERVER", address());
}

void PrivateSoundServer::TearDown()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, then a kill if it has not exited within 5 seconds.
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
}

QByteArray PrivateSoundServer::address()
{
    return ("unix:" + s_socket).toLocal8Bit();
}

int PrivateSoundServer::playingStreams()
{
    QProcess pactl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(address()));
    pactl.setProcessEnvironment(environment);
    pactl.start(QStringLiteral("pactl"),
                {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    // Returns -1 when pactl takes over 5 seconds or exits non-zero.
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return -1;
    // The short listing has one line per sink input. Blank pieces, such as the empty one after the
    // final newline, are not counted.
    const QList<QByteArray> lines = pactl.readAllStandardOutput().split('\n');
    return int(
        std::count_if(lines.begin(), lines.end(), [](const QByteArray& line) { return !line.trimmed().isEmpty(); }));
}
