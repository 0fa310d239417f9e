// A program whose quit stalls: its GUI thread ("gui") or a task of the shared pool ("pool") is stuck
// for good by the time SIGTERM comes; with no argument nothing is stuck.
#include "app/QuitOnSignal.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {
[[noreturn]] void stuckForGood()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    quitOnTerminationSignals();
    const QString stuck = app.arguments().value(1);
    QTimer::singleShot(0, [stuck] {
        if (stuck == QStringLiteral("pool"))
            QThreadPool::globalInstance()->start(stuckForGood);
        std::puts("ready");
        std::fflush(stdout);
        if (stuck == QStringLiteral("gui"))
            stuckForGood();
    });
    return finishQuitting(QCoreApplication::exec());
}
