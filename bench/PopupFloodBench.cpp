// A service that streams without end, broken or hostile, against the real answer pop-up: a service on
// loopback (a thread of this program, writing as fast as the pop-up reads) floods for 30 s in several
// shapes: one "data:" line that never ends, valid content events without end, the same line and zeros in
// gzip (a thousandfold as decoded), and, as the proxy the request goes through, a refusal of the tunnel
// whose body never ends. The pop-up is opened through the window manager on the offscreen platform and
// streams through the real chat client (streamChatAnswer); each time its answer has ended and is drawn
// whole, it is reloaded. Each row reports, from the pop-up's first frame on, the peak resident memory
// (VmHWM) beside the resident memory then, the answers that ended, and the GUI thread's steps (each
// event its loop dispatched, timed whole): the longest in the thread's CPU time (and its wall time), the
// longest in wall time, the time a thousandth of them outlast, and how many took longer than 100 ms. A
// machine lengthens a step now and then by a hiccup of its own, in CPU time too (a virtual machine's
// host takes its processor away): a first row measures those on a fixed piece of work, the floor under
// every step. A step over 100 ms, on a machine whose hiccups stay under that, or a flood that took more
// than 2 GiB (it is stopped there, before it takes the machine), is reported and makes this program exit
// with a failure. The last rows stream one long answer each, from a fast service, and time its steps the
// same way (see longAnswer).
#include "OffscreenBenchmarks.h"
#include "ThreadTime.h"
#include "ai/AnswerLimit.h"
#include "answer/DedicatedWindows.h"
#include "answer/OpenAIAnswerStreamer.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "platform/Clock.h"
#include "shared/SettingsKeys.h"

#include "fakes/FakeOpenAIServer.h"
#include "fakes/HeaderFields.h"
#include "support/Compression.h"
#include "support/ProcessMemory.h"
#include "support/ScopedVariable.h"
#include "support/WindowStack.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kFloodMs = 30'000;
constexpr double kStepBoundMs = 100;
constexpr double kMemoryLimitMiB = 2048;
bool g_boundBroken = false;
// The longest time, in the thread's CPU time, that the machine itself added to a fixed piece of work
// (see machineHiccups): on a virtual machine whose processor the host takes away now and then, a
// step of ours can take that long whatever it does. Above the bound, the bound cannot be judged.
double g_hiccupFloorMs = 0;

// What a service sends: its head, then its body's opening, then its middle again and again (as chunks
// of the chunked transfer encoding, which the usual head announces).
struct FloodBody {
    QByteArray opening;
    QByteArray repeated;
    QByteArray head = FakeOpenAIServer::head(200, "OK", "text/event-stream", true);
    bool fromProxy = false; // sent by the proxy the request goes through, in answer to CONNECT
};

FloodBody endlessLine()
{
    return {FakeOpenAIServer::chunk("data: "), FakeOpenAIServer::chunk(QByteArray(64 * 1024, 'x'))};
}

// An answer of the usual Markdown in pieces of a few tokens, 64 KB of events at a time, never finished.
FloodBody endlessEvents()
{
    const QString answer = sampleMarkdownAnswer(32 * 1024);
    QByteArray events;
    for (qsizetype at = 0; at < answer.size(); at += 16)
        events += FakeOpenAIServer::contentEvent(answer.mid(at, 16));
    return {FakeOpenAIServer::chunk(FakeOpenAIServer::roleEvent()), FakeOpenAIServer::chunk(events)};
}

// A body in gzip without end, 64 of its pieces a chunk.
FloodBody gzipped(const QByteArray& opening, const QByteArray& repeated)
{
    const EndlessGzip gzip = endlessGzip(opening, repeated);
    QByteArray head = FakeOpenAIServer::head(200, "OK", "text/event-stream", true);
    head.insert(head.indexOf("\r\n") + 2, "Content-Encoding: gzip\r\n");
    return {FakeOpenAIServer::chunk(gzip.opening), FakeOpenAIServer::chunk(gzip.repeated.repeated(64)), head};
}

FloodBody endlessLineInGzip()
{
    return gzipped("data: ", QByteArray(1 << 20, 'x'));
}

FloodBody zerosInGzip()
{
    return gzipped({}, QByteArray(1 << 20, '\0'));
}

// A proxy's refusal to open the tunnel, with a body its length puts at 2 GiB.
FloodBody endlessProxyRefusal()
{
    return {{},
            QByteArray(64 * 1024, 'x'),
            "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"proxy\"\r\n"
            "Content-Length: 2147483648\r\n\r\n",
            true};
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
        while (headEnd < 0
               || request.size() < headEnd + 4
                       + headerFields(request.first(headEnd).split('\n')).value("content-length").toLongLong()) {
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

    void flood(int client)
    {
        if (!sendAll(client, m_body.head + m_body.opening))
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

// The GUI thread's steps: each event its loop dispatches, timed whole (what is sent while it is handled
// is part of it), in the thread's CPU time, which the machine's other work does not lengthen, and in wall
// time.
class StepTimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct Step {
        double cpuMs = 0;
        double wallMs = 0;
        QByteArray what; // the receiver's class and the event's type
    };
    struct Steps {
        Step longest; // by CPU time
        double longestWallMs = 0;
        std::vector<double> cpuMs; // of each step

        // The CPU time that no more than a thousandth of the steps took longer.
        double p999Ms() const
        {
            std::vector<double> sorted = cpuMs;
            std::sort(sorted.begin(), sorted.end());
            return sorted.empty() ? 0 : sorted[sorted.size() * 999 / 1000];
        }
        qsizetype overMs(double bound) const
        {
            return std::count_if(cpuMs.begin(), cpuMs.end(), [bound](double ms) { return ms > bound; });
        }
    };

    // The steps since the last call.
    static Steps take() { return std::exchange(instance()->m_steps, {}); }
    // How many steps ended since then: the index the step under way will have.
    static size_t taken() { return instance()->m_steps.cpuMs.size(); }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (m_depth > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const char* receiverClass = receiver->metaObject()->className();
        const int type = event->type();
        const double cpuStart = threadMilliseconds();
        QElapsedTimer wall;
        wall.start();
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        const double cpuMs = threadMilliseconds() - cpuStart;
        m_steps.longestWallMs = std::max(m_steps.longestWallMs, double(wall.nsecsElapsed()) / 1e6);
        m_steps.cpuMs.push_back(cpuMs);
        if (cpuMs > m_steps.longest.cpuMs) {
            m_steps.longest = {cpuMs, double(wall.nsecsElapsed()) / 1e6,
                               QByteArray(receiverClass) + ' ' + QMetaEnum::fromType<QEvent::Type>().valueToKey(type)};
        }
        return handled;
    }

private:
    static StepTimingApplication* instance() { return static_cast<StepTimingApplication*>(qApp); }

    int m_depth = 0;
    Steps m_steps;
};

struct FloodFigures {
    double startMiB = 0; // resident once the pop-up is on screen
    double peakMiB = 0;
    StepTimingApplication::Steps steps;
    int answers = 0; // that ended
    double floodSeconds = 0;
    double sentMiB = 0;
    bool stoppedAtLimit = false;
};

class FloodedPopup : public WindowStack<> {
public:
    // To the flood as the service, or through it as the proxy to a service beyond.
    FloodedPopup(quint16 port, bool throughProxy)
        : streamer(environment(port, throughProxy))
        , windows(quietDedicatedWindowServices(manager, settings, screens, streamer, opener,
                                               home.path(QStringLiteral("tmp")), answerActions))
    {
        screens.mouse = {500, 300};
        if (throughProxy)
            proxy.emplace("https_proxy", "http://127.0.0.1:" + QByteArray::number(port));
    }

    // Opens a pop-up and, from its first frame on, lets the flood run for `durationMs`, or until the
    // process holds more than the limit: each time its answer has ended and is drawn whole, it is
    // reloaded, as the user would.
    FloodFigures run(qint64 durationMs)
    {
        FloodFigures figures;
        windows.showPopup(QStringLiteral("the selected text"), LLMAction(LLMAction::Kind::summarize), false, false);
        auto* view = qobject_cast<PopupView*>(manager.windowCtr()->window()->contentView());
        bool ended = false;
        QObject::connect(&view->conversation(), &PopupConversation::answerEnded, view, [&] {
            ended = true;
            ++figures.answers;
        });
        QCoreApplication::processEvents(); // its first frame: opening is no part of the flood
        figures.startMiB = statusMiB(QStringLiteral("VmRSS"));
        resetPeakResident();
        StepTimingApplication::take();

        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (statusMiB(QStringLiteral("VmRSS")) > kMemoryLimitMiB) {
                figures.stoppedAtLimit = true;
                loop.quit();
            } else if (clock.elapsed() >= durationMs) {
                loop.quit();
            } else if (ended && !view->drawsMore()) {
                ended = false;
                view->conversation().reloadAnswer();
            }
        });
        poll.start();
        loop.exec();
        figures.steps = StepTimingApplication::take();
        figures.floodSeconds = double(clock.elapsed()) / 1e3;
        figures.peakMiB = statusMiB(QStringLiteral("VmHWM"));
        closePanelNow();
        return figures;
    }

private:
    ServiceEnvironment environment(quint16 port, bool throughProxy)
    {
        // No proxy is asked for a service on loopback.
        settings.set(Keys::OpenAIAPIHost, throughProxy ? QStringLiteral("service.test") : QStringLiteral("127.0.0.1"));
        settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-test"));
        return ServiceEnvironment{&settings, &Clock::system(), [] { return QStringLiteral("instructions"); },
                                  throughProxy ? QStringLiteral("https") : QStringLiteral("http"),
                                  throughProxy ? 443 : port};
    }

    std::optional<ScopedVariable> proxy;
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
        FloodedPopup popup(service.port(), body.fromProxy);
        figures = popup.run(kFloodMs);
        figures.sentMiB = double(service.sentBytes()) / (1024 * 1024);
    }
    state.counters["start_MiB"] = figures.startMiB;
    state.counters["peak_MiB"] = figures.peakMiB;
    state.counters["longest_step_ms"] = figures.steps.longest.cpuMs;
    state.counters["its_wall_ms"] = figures.steps.longest.wallMs;
    state.counters["longest_wall_ms"] = figures.steps.longestWallMs;
    state.counters["p999_step_ms"] = figures.steps.p999Ms();
    state.counters["steps"] = double(figures.steps.cpuMs.size());
    state.counters["steps_over_100ms"] = double(figures.steps.overMs(kStepBoundMs));
    state.counters["answers"] = figures.answers;
    state.counters["flood_s"] = figures.floodSeconds;
    state.counters["sent_MiB"] = figures.sentMiB;
    // The figures stay in the table when a bound is broken: they say by how much.
    std::fprintf(stderr, "%s: the longest step was %s\n", row, figures.steps.longest.what.constData());
    if (g_hiccupFloorMs > kStepBoundMs && !figures.stoppedAtLimit) {
        std::fprintf(stderr, "%s: the machine's own hiccups reach %.0f ms: the %.0f ms bound cannot be judged here\n",
                     row, g_hiccupFloorMs, kStepBoundMs);
    } else if (figures.stoppedAtLimit || figures.steps.longest.cpuMs > kStepBoundMs) {
        g_boundBroken = true;
        std::fprintf(stderr, "%s: %s after %.1f s\n", row,
                     figures.stoppedAtLimit ? "stopped at the memory limit of 2 GiB"
                                            : "a GUI step took longer than 100 ms",
                     figures.floodSeconds);
    }
}

// A fixed computation of about a millisecond, over and over on the GUI thread for 30 s: what the machine
// adds to it is the floor under the steps of the floods.
void machineHiccups(benchmark::State& state)
{
    std::vector<double> pieces;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        volatile double sink = 0;
        while (clock.elapsed() < kFloodMs) {
            const double start = threadMilliseconds();
            for (int i = 0; i < 400'000; ++i)
                sink = sink + i * 0.5;
            pieces.push_back(threadMilliseconds() - start);
        }
    }
    std::sort(pieces.begin(), pieces.end());
    g_hiccupFloorMs = pieces.back();
    state.counters["median_ms"] = pieces[pieces.size() / 2];
    state.counters["p999_ms"] = pieces[pieces.size() * 999 / 1000];
    state.counters["longest_ms"] = pieces.back();
}

void floodOneEndlessLine(benchmark::State& state)
{
    flood(state, "one endless line", endlessLine());
}

void floodEndlessEvents(benchmark::State& state)
{
    flood(state, "endless events", endlessEvents());
}

void floodEndlessLineInGzip(benchmark::State& state)
{
    flood(state, "one endless line in gzip", endlessLineInGzip());
}

void floodZerosInGzip(benchmark::State& state)
{
    flood(state, "zeros in gzip", zerosInGzip());
}

void floodProxyRefusal(benchmark::State& state)
{
    flood(state, "a proxy's endless refusal", endlessProxyRefusal());
}

// A long answer from a fast service (1 KB every 2 ms, in pieces of 16 characters) into the real pop-up,
// ended, then scrolled through: the GUI thread's longest step while it streams, in the step where the
// scroll bar came and the answer's width changed, while it is drawn whole once it has ended, and while
// it is scrolled (to its start, down a page at a time, to its middle and to its end).
struct LongAnswerFigures {
    double streamMs = 0;
    double scrollBarMs = 0;
    double endMs = 0;
    double scrollMs = 0;
    StepTimingApplication::Step longest; // of them all
};

class LongAnswerPopup : public WindowStack<> {
public:
    LongAnswerPopup() { screens.mouse = {500, 300}; }

    LongAnswerFigures run(const QString& answer)
    {
        LongAnswerFigures figures;
        scripted.windows.showPopup(QStringLiteral("the selected text"), LLMAction(LLMAction::Kind::summarize), false,
                                   false);
        auto* view = qobject_cast<PopupView*>(manager.windowCtr()->window()->contentView());
        QScrollArea* area = view->messageArea();
        QCoreApplication::processEvents(); // its first frame: opening is no part of the answer
        // The step in which the message area's width changes is the one where the scroll bar came or went.
        std::vector<size_t> widthSteps;
        WidthWatch watch(widthSteps);
        area->viewport()->installEventFilter(&watch);
        StepTimingApplication::take();
        // The steps since the last call count to `longest`; a width change in the step under way counts
        // with the next call's.
        const auto take = [&](double& longest) {
            const StepTimingApplication::Steps steps = StepTimingApplication::take();
            longest = std::max(longest, steps.longest.cpuMs);
            if (steps.longest.cpuMs > figures.longest.cpuMs)
                figures.longest = steps.longest;
            std::vector<size_t> later;
            for (const size_t index : widthSteps) {
                if (index < steps.cpuMs.size())
                    figures.scrollBarMs = std::max(figures.scrollBarMs, steps.cpuMs[index]);
                else
                    later.push_back(index - steps.cpuMs.size());
            }
            widthSteps = later;
        };

        QEventLoop loop;
        QTimer tick;
        qsizetype sent = 0;
        int scrolls = 0;
        enum class Phase { stream, end, scroll } phase = Phase::stream;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            QScrollBar* bar = area->verticalScrollBar();
            if (phase == Phase::stream) {
                for (const qsizetype to = std::min(sent + 1024, answer.size()); sent < to; sent += 16)
                    scripted.streamer.requests[0].send(answer.mid(sent, std::min<qsizetype>(16, to - sent)));
                if (sent < answer.size())
                    return;
                take(figures.streamMs);
                scripted.streamer.requests[0].finish();
                phase = Phase::end;
                tick.setInterval(20);
            } else if (phase == Phase::end && !view->drawsMore()) {
                take(figures.endMs);
                phase = Phase::scroll;
            } else if (phase == Phase::scroll) {
                const int page = bar->pageStep();
                const int goals[] = {
                    0, page, 2 * page, 3 * page, bar->maximum() / 2, bar->maximum() / 2 + page, bar->maximum()};
                if (scrolls < int(std::size(goals))) {
                    bar->setValue(goals[scrolls++]);
                    return;
                }
                take(figures.scrollMs);
                loop.quit();
            }
        });
        tick.start(2);
        loop.exec();
        area->viewport()->removeEventFilter(&watch);
        closePanelNow();
        return figures;
    }

private:
    class WidthWatch : public QObject {
    public:
        explicit WidthWatch(std::vector<size_t>& steps)
            : m_steps(steps)
        {
        }
        bool eventFilter(QObject*, QEvent* event) override
        {
            const auto* resize = event->type() == QEvent::Resize ? static_cast<QResizeEvent*>(event) : nullptr;
            if (resize && resize->oldSize().width() != resize->size().width())
                m_steps.push_back(StepTimingApplication::taken());
            return false;
        }

    private:
        std::vector<size_t>& m_steps;
    };

    QuietDedicatedWindows scripted{manager, settings, screens, home.path(QStringLiteral("tmp"))};
};

QString codeBlock(int lines)
{
    return QStringLiteral("Here is the code:\n\n```cpp\n")
        + QStringLiteral("    total += weight(i) * 2;\n").repeated(lines) + QStringLiteral("```\n\nThat is all.");
}

void longAnswer(benchmark::State& state, const char* row, const QString& answer)
{
    LongAnswerFigures figures;
    for (auto _ : state)
        figures = LongAnswerPopup().run(answer);
    state.counters["chars"] = double(answer.size());
    state.counters["stream_ms"] = figures.streamMs;
    state.counters["scroll_bar_ms"] = figures.scrollBarMs;
    state.counters["end_ms"] = figures.endMs;
    state.counters["scroll_ms"] = figures.scrollMs;
    std::fprintf(stderr, "%s: the longest step was %s, %.0f ms\n", row, figures.longest.what.constData(),
                 figures.longest.cpuMs);
    if (g_hiccupFloorMs > kStepBoundMs) {
        std::fprintf(stderr, "%s: the machine's own hiccups reach %.0f ms: the %.0f ms bound cannot be judged here\n",
                     row, g_hiccupFloorMs, kStepBoundMs);
    } else if (figures.longest.cpuMs > kStepBoundMs) {
        g_boundBroken = true;
        std::fprintf(stderr, "%s: a GUI step took longer than 100 ms\n", row);
    }
}

void longCodeBlock10k(benchmark::State& state)
{
    longAnswer(state, "code block of 10,000 lines", codeBlock(10'000));
}

void longCodeBlock30k(benchmark::State& state)
{
    longAnswer(state, "code block of 30,000 lines", codeBlock(30'000));
}

void longestAnswer(benchmark::State& state)
{
    longAnswer(state, "answer of 1M characters", sampleMarkdownAnswer(AnswerLimit::longest).left(AnswerLimit::longest));
}

BENCHMARK(machineHiccups)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(floodOneEndlessLine)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(floodEndlessEvents)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(floodEndlessLineInGzip)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(floodZerosInGzip)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(floodProxyRefusal)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(longCodeBlock10k)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(longCodeBlock30k)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(longestAnswer)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks<StepTimingApplication>(argc, argv, &g_boundBroken);
}
