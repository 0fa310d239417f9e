#include "app/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThreadPool>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr std::chrono::milliseconds kQuitDelay{1500};
// Captures and insertions still running at quit get this long to end.
constexpr int kPoolQuitLimitMs = 1000;

int g_signalPipe[2] = {-1, -1}; // to the GUI thread's event loop
int g_stallPipe[2] = {-1, -1};  // to the thread that ends a stalled quit

void armStallWatch(unsigned char status)
{
    [[maybe_unused]] const ssize_t written = ::write(g_stallPipe[1], &status, 1);
}

void onSignal(int)
{
    // Only what is safe in a signal handler: two writes.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
    armStallWatch(0);
}

// Waits, off the GUI thread, for a quit to begin; ends the process once it has taken too long.
void watchForStalledQuit()
{
    unsigned char status = 0;
    ssize_t got = 0;
    do
        got = ::read(g_stallPipe[0], &status, 1);
    while (got < 0 && errno == EINTR);
    if (got != 1)
        return;
    std::this_thread::sleep_for(kQuitDelay);
    // No flushing or destructors: whatever is stuck may hold their locks.
    ::_exit(status);
}
} // namespace

void quitOnTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0 || ::pipe2(g_stallPipe, O_CLOEXEC) != 0)
        return;
    std::thread(watchForStalledQuit).detach();
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(g_signalPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int finishQuitting(int status)
{
    if (g_stallPipe[1] >= 0)
        armStallWatch(static_cast<unsigned char>(status));
    if (!QThreadPool::globalInstance()->waitForDone(kPoolQuitLimitMs))
        ::_exit(status);
    return status;
}
