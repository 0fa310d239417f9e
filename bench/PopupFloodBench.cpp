// A service that streams without end, broken or hostile, against the real answer pop-up: a service on
// loopback (a thread of this program, writing as fast as the pop-up reads) floods for 30 s in two shapes,
// one "data:" line that never ends and valid content events without end. Pop-ups are opened one after
// another through the window manager on the offscreen platform, each streaming through the real chat
// client (streamChatAnswer); one is closed once its answer has ended and is drawn whole, and the next
// opened. Each row reports the peak resident memory (VmHWM, from the first pop-up on), the resident
// memory before it, the longest step of the GUI thread's event loop (the worst gap between two turns of
// a 1 ms timer) and the pop-ups the flood went through. A step over 100 ms, or a flood that took more
// than 2 GiB (it is stopped there, before it takes the machine), is reported and makes this program
// exit with a failure.
#include "OffscreenBenchmarks.h"
#include "answer/DedicatedWindows.h"
#include "answer/OpenAIAnswerStreamer.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "platform/Clock.h"
#include "shared/SettingsKeys.h"

#include "fakes/FakeOpenAIServer.h"
#include "support/ProcessMemory.h"
#include "support/WindowStack.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr qint64 kFloodMs = 30'000;
constexpr double kStepBoundMs = 100;
constexpr double kMemoryLimitMiB = 2048;
bool g_boundBroken = false;

// The body a service sends, as chunks of the chunked transfer encoding: its opening, then its middle
// again and again.
struct FloodBody {
    QByteArray opening;
    QByteArray repeated;
};

QByteArray chunked(const QByteArray& bytes)
{
    return QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
}

FloodBody endlessLine()
{
    return {chunked("data: "), chunked(QByteArray(64 * 1024, 'x'))};
}

// An answer of the usual Markdown in pieces of a few tokens, 64 KB of events at a time, never finished.
FloodBody endlessEvents()
{
    const QString answer = sampleMarkdownAnswer(32 * 1024);
    QByteArray events;
    for (qsizetype at = 0; at < answer.size(); at += 16)
        events += FakeOpenAIServer::contentEvent(answer.mid(at, 16));
    return {chunked(FakeOpenAIServer::roleEvent()), chunked(events)};
}

// A service on 127.0.0.1 that answers every request with the flood, one connection at a time, until the
// client goes or the service is destroyed.
class FloodService {
public:
    explicit FloodService(FloodBody body)
        : m_body(std::move(body))
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length))
            qFatal("the flood service cannot listen on loopback");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~FloodService()
    {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    FloodService(const FloodService&) = delete;
    FloodService& operator=(const FloodService&) = delete;

    quint16 port() const { return m_port; }
    qint64 sentBytes() const { return m_sent; }

private:
    // Waits up to 50 ms for `events` on `fd`; false once the service stops.
    bool wait(int fd, short events) const
    {
        pollfd watched{fd, events, 0};
        while (!m_stop) {
            if (poll(&watched, 1, 50) > 0)
                return true;
        }
        return false;
    }

    void serve()
    {
        while (wait(m_listener, POLLIN)) {
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (readRequest(client))
                flood(client);
            close(client);
        }
    }

    // The request's head, and as much of its body as its length says.
    bool readRequest(int client) const
    {
        QByteArray request;
        qsizetype headEnd = -1;
        while (headEnd < 0 || request.size() < headEnd + 4 + contentLength(request.first(headEnd))) {
            char buffer[16 * 1024];
            if (!wait(client, POLLIN))
                return false;
            const ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            request.append(buffer, got);
            headEnd = request.indexOf("\r\n\r\n");
        }
        return true;
    }

    static qsizetype contentLength(const QByteArray& head)
    {
        for (const QByteArray& line : head.split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                return line.mid(15).trimmed().toLongLong();
        }
        return 0;
    }

    void flood(int client)
    {
        const QByteArray head =
            "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
        if (!sendAll(client, head + m_body.opening))
            return;
        while (sendAll(client, m_body.repeated)) {}
    }

    bool sendAll(int client, const QByteArray& bytes)
    {
        for (qsizetype at = 0; at < bytes.size();) {
            if (!wait(client, POLLOUT))
                return false;
            const ssize_t sent = send(client, bytes.constData() + at, size_t(bytes.size() - at), MSG_NOSIGNAL);
            if (sent < 0 && errno != EINTR && errno != EAGAIN)
                return false;
            if (sent > 0) {
                at += sent;
                m_sent += sent;
            }
        }
        return true;
    }

    FloodBody m_body;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<qint64> m_sent = 0;
    std::thread m_thread;
};

// The longest gap between two turns of a 1 ms timer on the GUI thread: the longest step of its loop.
class StepWatch {
public:
    StepWatch()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, now - m_lastNs);
            m_overBound += now - m_lastNs > qint64(kStepBoundMs * 1e6);
            m_lastNs = now;
        });
        m_clock.start();
        m_timer.start();
    }

    double longestMs() const { return double(m_longestNs) / 1e6; }
    int stepsOverBound() const { return m_overBound; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    int m_overBound = 0;
};

struct FloodFigures {
    double startMiB = 0; // resident before the first pop-up
    double peakMiB = 0;
    double longestStepMs = 0;
    int stepsOverBound = 0;
    int popups = 0; // opened
    int ended = 0;  // whose answer ended
    double floodSeconds = 0;
    double sentMiB = 0;
    bool stoppedAtLimit = false;
};

class FloodedPopups : public WindowStack<> {
public:
    explicit FloodedPopups(quint16 port)
        : streamer(environment(port))
        , windows(quietDedicatedWindowServices(manager, settings, screens, streamer, opener,
                                               home.path(QStringLiteral("tmp")), answerActions))
    {
        screens.mouse = {500, 300};
    }

    // Opens pop-ups one after another for `durationMs`, or until the process holds more than the limit.
    FloodFigures run(qint64 durationMs)
    {
        FloodFigures figures;
        figures.startMiB = statusMiB(QStringLiteral("VmRSS"));
        resetPeakResident();
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        QPointer<PopupView> view;
        bool ended = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (statusMiB(QStringLiteral("VmRSS")) > kMemoryLimitMiB) {
                figures.stoppedAtLimit = true;
                loop.quit();
            } else if (clock.elapsed() >= durationMs) {
                loop.quit();
            } else if (!view) {
                view = open();
                ended = false;
                ++figures.popups;
                QObject::connect(&view->conversation(), &PopupConversation::answerEnded, view, [&] {
                    ended = true;
                    ++figures.ended;
                });
            } else if (ended && !view->drawsMore()) {
                manager.closePanel(); // deleted on a later turn of the loop, as the program does it
            }
        });
        poll.start();
        StepWatch steps;
        loop.exec();
        figures.floodSeconds = double(clock.elapsed()) / 1e3;
        figures.longestStepMs = steps.longestMs();
        figures.stepsOverBound = steps.stepsOverBound();
        figures.peakMiB = statusMiB(QStringLiteral("VmHWM"));
        closePanelNow();
        return figures;
    }

private:
    ServiceEnvironment environment(quint16 port)
    {
        settings.set(Keys::OpenAIAPIHost, QStringLiteral("127.0.0.1"));
        settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-test"));
        return ServiceEnvironment{&settings, &Clock::system(), [] { return QStringLiteral("instructions"); },
                                  QStringLiteral("http"), port};
    }

    PopupView* open()
    {
        windows.showPopup(QStringLiteral("the selected text"), LLMAction(LLMAction::Kind::summarize), false, false);
        return qobject_cast<PopupView*>(manager.windowCtr()->window()->contentView());
    }

    OpenAIAnswerStreamer streamer;
    FakeUrlOpener opener;
    AnswerActionFakes answerActions;
    DedicatedWindows windows;
};

void flood(benchmark::State& state, const char* row, FloodBody body)
{
    FloodFigures figures;
    for (auto _ : state) {
        FloodService service(body);
        FloodedPopups popups(service.port());
        figures = popups.run(kFloodMs);
        figures.sentMiB = double(service.sentBytes()) / (1024 * 1024);
    }
    state.counters["start_MiB"] = figures.startMiB;
    state.counters["peak_MiB"] = figures.peakMiB;
    state.counters["longest_step_ms"] = figures.longestStepMs;
    state.counters["steps_over_100ms"] = figures.stepsOverBound;
    state.counters["popups"] = figures.popups;
    state.counters["answers_ended"] = figures.ended;
    state.counters["flood_s"] = figures.floodSeconds;
    state.counters["sent_MiB"] = figures.sentMiB;
    // The figures stay in the table when a bound is broken: they say by how much.
    if (figures.stoppedAtLimit || figures.longestStepMs > kStepBoundMs) {
        g_boundBroken = true;
        std::fprintf(stderr, "%s: %s after %.1f s\n", row,
                     figures.stoppedAtLimit ? "stopped at the memory limit of 2 GiB"
                                            : "a GUI step took longer than 100 ms",
                     figures.floodSeconds);
    }
}

void floodOneEndlessLine(benchmark::State& state)
{
    flood(state, "one endless line", endlessLine());
}

void floodEndlessEvents(benchmark::State& state)
{
    flood(state, "endless events", endlessEvents());
}

BENCHMARK(floodOneEndlessLine)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(floodEndlessEvents)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv, &g_boundBroken);
}
