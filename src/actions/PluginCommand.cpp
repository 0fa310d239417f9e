#include "actions/PluginCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kSearchPathPrefix = QStringLiteral("/opt/homebrew/bin:/opt/homebrew/sbin:");

bool isExecutableFile(const QString& path)
{
    return QFileInfo(path).isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

// Bytes cut at a limit may end inside a character: that character is dropped, not taken for an error.
std::optional<QString> strictUtf8(const QByteArray& bytes, bool cut)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           cut ? QStringDecoder::Flag::ConvertInitialBom
                               : QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// How long the child is waited for at a time before looking whether it has ended.
constexpr std::chrono::milliseconds kWaitSlice{20};

// The most taken from one output in one read.
constexpr qsizetype kReadSize = 64 * 1024;

std::chrono::milliseconds nextWait(const QDeadlineTimer& deadline)
{
    return std::min(kWaitSlice, std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
}

// A file descriptor, closed with its owner.
class Descriptor {
public:
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

// A pipe whose ends no child inherits unless given them, its read end never blocking; 0 or why not.
int openPipe(Descriptor* readEnd, Descriptor* writeEnd)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return errno;
    readEnd->reset(ends[0]);
    writeEnd->reset(ends[1]);
    return ::fcntl(ends[0], F_SETFL, O_NONBLOCK) == 0 ? 0 : errno;
}

// Starts `argv` in a process group of its own (its id the child's), so that the child and all it
// starts can be ended together, with the signals of a fresh program, input from the null device and
// the two outputs given. 0 or why it could not start.
int spawnInOwnGroup(const QList<QByteArray>& argv, const QList<QByteArray>& environment, const QByteArray& directory,
                    int output, int errors, pid_t* pid)
{
    std::vector<char*> arguments;
    for (const QByteArray& argument : argv)
        arguments.push_back(const_cast<char*>(argument.constData()));
    arguments.push_back(nullptr);
    std::vector<char*> entries;
    for (const QByteArray& entry : environment)
        entries.push_back(const_cast<char*>(entry.constData()));
    entries.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    ::sigemptyset(&none);
    ::sigfillset(&all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    if (!directory.isEmpty())
        ::posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
    const int error = ::posix_spawn(pid, arguments.front(), &actions, &attributes, arguments.data(), entries.data());
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Whether the child has ended. It is not reaped: as long as it stays a zombie, no other process
// can take its id, and its group's id is still its group's.
bool hasEnded(pid_t pid)
{
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return errno != EINTR; // ECHILD: already reaped, by a SIGCHLD that is ignored
    return info.si_pid == pid;
}

void reap(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {}
}

// The child's two outputs, taken in slices no larger than what is left under the limit: no more
// than one byte past it is ever held, whatever the child writes.
class OutputReader {
public:
    OutputReader(int output, int errors, qsizetype limit)
        : m_fds{output, errors}
        , m_limit(limit)
    {
    }

    // Waits up to `wait` for either output, and takes in one slice of each that has some.
    void readFor(std::chrono::milliseconds wait)
    {
        std::array<pollfd, 2> polled{};
        nfds_t count = 0;
        for (int fd : m_fds) {
            if (fd >= 0)
                polled[count++] = {fd, POLLIN, 0};
        }
        if (::poll(polled.data(), count, int(wait.count())) <= 0)
            return;
        for (nfds_t i = 0; i < count; ++i) {
            if (polled[i].revents != 0)
                readSlice(polled[i].fd == m_fds[0] ? 0 : 1);
        }
    }

    // Takes in what is waiting in both outputs, without waiting for more.
    void drain()
    {
        for (int channel : {0, 1}) {
            while (readSlice(channel)) {}
        }
    }

    bool cut() const { return m_taken[0].size() + m_taken[1].size() > m_limit; }

    // Standard output then standard error, up to the limit; the reader holds nothing after.
    QByteArray take()
    {
        QByteArray joined = std::move(m_taken[0]);
        joined += m_taken[1];
        m_taken[1].clear();
        joined.truncate(m_limit);
        return joined;
    }

private:
    // Reads one slice of `channel`; whether there may be more to read now.
    bool readSlice(int channel)
    {
        const int fd = m_fds[channel];
        const qsizetype room = m_limit + 1 - (m_taken[0].size() + m_taken[1].size());
        if (fd < 0 || room <= 0)
            return false;
        QByteArray& taken = m_taken[channel];
        const qsizetype held = taken.size();
        taken.resize(held + std::min(room, kReadSize));
        const ssize_t count = ::read(fd, taken.data() + held, size_t(taken.size() - held));
        taken.resize(held + std::max<ssize_t>(count, 0));
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
            m_fds[channel] = -1; // the end of this output: every writer has closed it
        return count > 0;
    }

    std::array<int, 2> m_fds;
    std::array<QByteArray, 2> m_taken;
    qsizetype m_limit;
};

} // namespace

std::optional<QString> pluginSearchPath()
{
    if (!qEnvironmentVariableIsSet("PATH"))
        return std::nullopt;
    return kSearchPathPrefix + qEnvironmentVariable("PATH");
}

std::optional<QString> resolveExecutable(const QString& command, const std::optional<QString>& directory,
                                         const std::optional<QString>& searchPath)
{
    if (command.isEmpty())
        return std::nullopt;
    const QString asPath = QFileInfo(command).absoluteFilePath();
    if (isExecutableFile(asPath))
        return asPath;
    if (directory && !directory->isEmpty()) {
        const QString inDirectory = QDir(*directory).absoluteFilePath(command);
        if (isExecutableFile(inDirectory))
            return inDirectory;
    }
    if (searchPath) {
        for (const QString& folder : searchPath->split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
            const QString candidate = QDir(folder).absoluteFilePath(command);
            if (isExecutableFile(candidate))
                return candidate;
        }
    }
    return std::nullopt;
}

PluginCommandRun runPluginCommand(const QString& directory, const QString& command, const QStringList& arguments,
                                  const QMap<QString, QString>& environment, const PluginCommandLimits& limits)
{
    const std::optional<QString> searchPath = pluginSearchPath();
    const std::optional<QString> executable = resolveExecutable(command, directory, searchPath);
    if (!executable)
        return {QStringLiteral("The command \"%1\" was not found.").arg(command), std::nullopt};

    QList<QByteArray> argv{QFile::encodeName(*executable)};
    for (const QString& argument : arguments)
        argv.append(argument.toLocal8Bit());
    QList<QByteArray> childEnvironment; // nothing of the application's own is passed on
    for (auto entry = environment.cbegin(); entry != environment.cend(); ++entry) {
        if (entry.key() != QLatin1String("PATH"))
            childEnvironment.append((entry.key() + QLatin1Char('=') + entry.value()).toLocal8Bit());
    }
    if (searchPath)
        childEnvironment.append((QStringLiteral("PATH=") + *searchPath).toLocal8Bit());

    const auto launchError = [&](int error) {
        return PluginCommandRun{
            QStringLiteral("The command \"%1\" could not be started: %2").arg(command, qt_error_string(error)),
            std::nullopt};
    };
    Descriptor output;
    Descriptor outputEnd;
    Descriptor errors;
    Descriptor errorsEnd;
    pid_t pid = 0;
    int error = openPipe(&output, &outputEnd);
    if (error == 0)
        error = openPipe(&errors, &errorsEnd);
    if (error == 0)
        error = spawnInOwnGroup(argv, childEnvironment, QFile::encodeName(directory), outputEnd.get(), errorsEnd.get(),
                                &pid);
    if (error != 0)
        return launchError(error);
    outputEnd.reset(); // the outputs end when the child's group no longer holds them
    errorsEnd.reset();

    // Read as it comes, so that a child writing without end is stopped at the limit, not at the time
    // limit with all it wrote held.
    OutputReader reader(output.get(), errors.get(), limits.outputLimit);
    const auto runUntil = [&](const QDeadlineTimer& deadline) {
        bool ended = false;
        while (!(ended = hasEnded(pid)) && !reader.cut() && !deadline.hasExpired())
            reader.readFor(nextWait(deadline));
        if (ended)
            reader.drain(); // what it wrote before it ended
        return ended;
    };
    const bool timedOut = !runUntil(QDeadlineTimer(limits.timeLimit)) && !reader.cut();
    if (timedOut) {
        ::kill(-pid, SIGTERM);
        runUntil(QDeadlineTimer(limits.terminationGrace));
    }
    // Past the limits, what is left of the group, the child's own children too, is killed, and
    // nothing written after that is taken.
    if (timedOut || reader.cut())
        ::kill(-pid, SIGKILL);
    reap(pid);
    const bool cut = reader.cut();
    return {std::nullopt, strictUtf8(reader.take(), cut)};
}
