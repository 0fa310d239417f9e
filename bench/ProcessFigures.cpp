// The figures of the whole program as a user's session sees it: how long from exec until it sits idle,
// how much memory it holds once settled, how often it wakes while nothing happens, and how long from
// the release of a drag-select until its bar is mapped, in xterm, in a GTK editor on the
// accessibility bus (Mousepad, when installed) and in the Qt program of the X11 tests. Run by process-figures.sh on a
// private X server; it starts the program several times and prints the medians.
//
// Idle is when no thread of the process has run for kQuietWindow: start -> idle is the time of the
// last CPU use before the first such window.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kQuietWindow = 300ms;
constexpr auto kSampleEvery = 2ms;
constexpr auto kPssAfter = 10s;
constexpr auto kIdleSpan = 30s;
constexpr int kXtermColumns = 60;
const char* const kXtermLine = "printf 'The quick brown fox jumps over the lazy dog'; exec sleep 3600";

double milliseconds(Clock::duration span)
{
    return std::chrono::duration<double, std::milli>(span).count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QStringList threadFolders(pid_t pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    QStringList folders;
    for (const QString& id : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        folders.append(tasks + u'/' + id);
    return folders;
}

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Nanoseconds every thread of the process has run so far.
long long cpuNanoseconds(pid_t pid)
{
    long long total = 0;
    for (const QString& folder : threadFolders(pid))
        total += readProcFile(folder + QStringLiteral("/schedstat")).split(' ').value(0).toLongLong();
    return total;
}

// The value of a "Name:   value" line of a /proc status-like file.
long long field(const QByteArray& text, const QByteArray& name)
{
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Context switches of every thread of the process, by thread id.
std::map<QString, long long> contextSwitches(pid_t pid)
{
    std::map<QString, long long> counts;
    for (const QString& folder : threadFolders(pid)) {
        const QByteArray status = readProcFile(folder + QStringLiteral("/status"));
        if (!status.isEmpty())
            counts[folder] = field(status, "voluntary_ctxt_switches") + field(status, "nonvoluntary_ctxt_switches");
    }
    return counts;
}

// The context switches of the process over `span`, sampled often so that threads that end within it
// still count: a thread pool's idle threads expire, and a thread born in the span counts from zero.
long long contextSwitchesOver(pid_t pid, Clock::duration span)
{
    const std::map<QString, long long> first = contextSwitches(pid);
    std::map<QString, long long> last = first;
    const Clock::time_point until = Clock::now() + span;
    while (Clock::now() < until) {
        std::this_thread::sleep_for(100ms);
        for (const auto& [thread, count] : contextSwitches(pid))
            last[thread] = count;
    }
    long long total = 0;
    for (const auto& [thread, count] : last) {
        const auto before = first.find(thread);
        total += count - (before == first.end() ? 0 : before->second);
    }
    return total;
}

double pssMiB(pid_t pid)
{
    return static_cast<double>(field(readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)), "Pss")) / 1024.0;
}

// Unique resident memory: the pages no other process shares.
double ussMiB(pid_t pid)
{
    const QByteArray rollup = readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    return static_cast<double>(field(rollup, "Private_Clean") + field(rollup, "Private_Dirty")) / 1024.0;
}

bool alive(pid_t pid)
{
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

pid_t spawn(const std::vector<const char*>& arguments)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(arguments[0], const_cast<char* const*>(arguments.data()));
        std::perror(arguments[0]);
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 300 && alive(pid); ++i)
        std::this_thread::sleep_for(10ms);
    if (alive(pid)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// The time from `started` to the last CPU use before the first quiet window; none when the program
// never settles within 20 seconds.
std::optional<Clock::duration> timeToIdle(pid_t pid, Clock::time_point started)
{
    long long lastCpu = -1;
    Clock::time_point lastBusy = started;
    while (Clock::now() - started < 20s && alive(pid)) {
        const long long cpu = cpuNanoseconds(pid);
        const Clock::time_point now = Clock::now();
        if (cpu != lastCpu) {
            lastCpu = cpu;
            lastBusy = now;
        } else if (now - lastBusy >= kQuietWindow) {
            return lastBusy - started;
        }
        std::this_thread::sleep_for(kSampleEvery);
    }
    return std::nullopt;
}

class X {
public:
    X()
        : m_display(XOpenDisplay(nullptr))
    {
    }
    ~X()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    Display* display() const { return m_display; }
    Window root() const { return DefaultRootWindow(m_display); }

    std::optional<pid_t> windowPid(Window window) const
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        std::optional<pid_t> pid;
        if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &left,
                               &data)
                == Success
            && data && count == 1 && format == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    // Whether `window` or one of its children (a window manager's frame holds the client) belongs to `pid`.
    bool belongsTo(Window window, pid_t pid, int depth = 2) const
    {
        if (windowPid(window) == pid)
            return true;
        if (depth == 0)
            return false;
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, window, &rootReturn, &parent, &children, &count))
            return false;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i)
            found = belongsTo(children[i], pid, depth - 1);
        if (children)
            XFree(children);
        return found;
    }

    // The top-level client window of `pid`, waiting up to `limit` for it.
    Window clientOf(pid_t pid, Clock::duration limit) const
    {
        const Atom clients = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
        const Clock::time_point until = Clock::now() + limit;
        while (Clock::now() < until) {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            Window found = 0;
            if (XGetWindowProperty(m_display, root(), clients, 0, 1024, False, XA_WINDOW, &type, &format, &count, &left,
                                   &data)
                    == Success
                && data) {
                const auto* windows = reinterpret_cast<unsigned long*>(data);
                for (unsigned long i = 0; i < count && !found; ++i) {
                    if (windowPid(windows[i]) == pid)
                        found = windows[i];
                }
                XFree(data);
            }
            if (found)
                return found;
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }

    void moveTo(int x, int y)
    {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XSync(m_display, False);
    }
    void button(bool press)
    {
        XTestFakeButtonEvent(m_display, 1, press, CurrentTime);
        XSync(m_display, False);
    }

    // Waits for a window of `pid` to be mapped on the screen; the moment it was seen.
    std::optional<Clock::time_point> waitForMap(pid_t pid, Clock::duration limit)
    {
        const Clock::time_point until = Clock::now() + limit;
        while (Clock::now() < until) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify && belongsTo(event.xmap.window, pid))
                    return Clock::now();
            }
            std::this_thread::sleep_for(200us);
        }
        return std::nullopt;
    }

    void drain()
    {
        XSync(m_display, False);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
        }
    }

private:
    Display* m_display;
};

// A program to drag-select in, with a line of text from `fromX` to `toX` at height `y`, and a place
// at height `clearY` where a click clears the selection (a press inside a selection would drag the
// text away instead of selecting anew).
struct DragTarget {
    const char* name = "";
    pid_t pid = 0;
    int fromX = 0;
    int toX = 0;
    int y = 0;
    int clearY = 0;
};

// The client window of `pid`, moved to (`left`, `top`) and, when `width` is set, resized; its client
// area's origin on the screen, and its size.
std::optional<QRect> placeClient(X& x, pid_t pid, int left, int top, unsigned width = 0, unsigned height = 0)
{
    const Window window = x.clientOf(pid, 10s);
    if (!window)
        return std::nullopt;
    if (width)
        XMoveResizeWindow(x.display(), window, left, top, width, height);
    XSync(x.display(), False);
    std::this_thread::sleep_for(800ms); // let it take its place and draw
    Window root = 0;
    Window child = 0;
    int originX = 0;
    int originY = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(x.display(), window, &root, &originX, &originY, &width, &height, &border, &depth);
    XTranslateCoordinates(x.display(), window, x.root(), 0, 0, &originX, &originY, &child);
    return QRect(originX, originY, int(width), int(height));
}

std::optional<DragTarget> startXterm(X& x)
{
    const pid_t pid = spawn({"xterm", "-geometry", "60x4+60+560", "-e", "sh", "-c", kXtermLine, nullptr});
    const std::optional<QRect> client = placeClient(x, pid, 60, 560);
    if (!client)
        return std::nullopt;
    const int cellWidth = (client->width() - 4) / kXtermColumns;
    const int cellHeight = (client->height() - 4) / 4;
    const auto cellX = [&](int column) { return client->left() + 2 + column * cellWidth + cellWidth / 2; };
    const int firstRow = client->top() + 2 + cellHeight / 2;
    // "quick brown fox"
    return DragTarget{"xterm", pid, cellX(4), cellX(19), firstRow, firstRow + 2 * cellHeight};
}

// Mousepad, a GTK 3 editor on the accessibility bus, on a file of long lines.
std::optional<DragTarget> startGtkEditor(X& x, const QString& file)
{
    QFile text(file);
    if (!text.open(QIODevice::WriteOnly))
        return std::nullopt;
    for (int line = 0; line < 40; ++line)
        text.write("The quick brown fox jumps over the lazy dog, and the dog sleeps on in the sun.\n");
    text.close();
    const QByteArray path = file.toLocal8Bit();
    const pid_t pid = spawn({"mousepad", "--disable-server", path.constData(), nullptr});
    const std::optional<QRect> client = placeClient(x, pid, 1000, 120, 760, 420);
    if (!client)
        return std::nullopt;
    const int y = client->top() + client->height() / 2;
    return DragTarget{"GTK editor", pid, client->left() + 40, client->left() + 300, y, y + 60};
}

// The Qt program of the X11 tests, its editor full of long lines; it reads its commands from a pipe
// that stays open while it runs.
std::optional<DragTarget> startQtTarget(X& x)
{
    int commands[2];
    if (pipe(commands) != 0)
        return std::nullopt;
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(commands[0], STDIN_FILENO);
        const int discard = open("/dev/null", O_WRONLY);
        dup2(discard, STDOUT_FILENO);
        close(commands[1]);
        execl(QUILLMOTH_X11_TARGET, QUILLMOTH_X11_TARGET, nullptr);
        _exit(127);
    }
    unsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    close(commands[0]);
    QByteArray lines;
    for (int line = 0; line < 20; ++line)
        lines += "The quick brown fox jumps over the lazy dog, and the dog sleeps on.\n";
    const QByteArray script = "set " + lines.toBase64() + "\nfocus editor\n";
    if (write(commands[1], script.constData(), size_t(script.size())) != script.size())
        return std::nullopt;
    const std::optional<QRect> client = placeClient(x, pid, 100, 100);
    if (!client)
        return std::nullopt;
    const int y = client->top() + 60;
    return DragTarget{"Qt target", pid, client->left() + 30, client->left() + 330, y, y + 80};
}

// Drag-selects along the target's line; the time from the release to the bar's map.
std::optional<double> dragSelectToBar(X& x, const DragTarget& target, pid_t program)
{
    x.moveTo(1900, 100); // away from any bar: it hides
    std::this_thread::sleep_for(400ms);
    x.moveTo(target.fromX, target.clearY);
    std::this_thread::sleep_for(50ms);
    x.button(true);
    x.button(false);
    std::this_thread::sleep_for(150ms);
    x.moveTo(target.fromX, target.y);
    std::this_thread::sleep_for(50ms);
    x.button(true);
    constexpr int steps = 6;
    for (int step = 1; step <= steps; ++step) {
        std::this_thread::sleep_for(30ms);
        x.moveTo(target.fromX + (target.toX - target.fromX) * step / steps, target.y);
    }
    std::this_thread::sleep_for(50ms);
    x.drain();
    x.button(false);
    const Clock::time_point released = Clock::now();
    const std::optional<Clock::time_point> mapped = x.waitForMap(program, 3s);
    if (!mapped)
        return std::nullopt;
    return milliseconds(*mapped - released);
}

// The drag-selects of every run in one target.
struct Latencies {
    std::vector<double> all;
    int misses = 0;
};

struct Run {
    std::optional<double> startToIdleMs;
    double pss = -1;
    long long switches = -1;
    std::vector<Latencies> bar; // one per target
};

Run measureOnce(const char* program, X& x, const std::vector<DragTarget>& targets, int drags)
{
    Run run;
    const Clock::time_point started = Clock::now();
    const pid_t pid = spawn({program, nullptr});
    if (const auto idle = timeToIdle(pid, started))
        run.startToIdleMs = milliseconds(*idle);
    std::this_thread::sleep_until(started + kPssAfter);
    if (!alive(pid)) {
        std::fprintf(stderr, "the program ended early\n");
        return run;
    }
    run.pss = pssMiB(pid);
    run.switches = contextSwitchesOver(pid, kIdleSpan);

    XSelectInput(x.display(), x.root(), SubstructureNotifyMask);
    for (const DragTarget& target : targets) {
        Latencies latencies;
        for (int i = 0; i < drags; ++i) {
            if (const auto latency = dragSelectToBar(x, target, pid))
                latencies.all.push_back(*latency);
            else
                ++latencies.misses;
        }
        run.bar.push_back(latencies);
    }
    XSelectInput(x.display(), x.root(), NoEventMask);
    x.moveTo(1900, 100);
    stop(pid);
    return run;
}

// One start of a program in the comparison with the floor programs: exec -> idle, unique memory
// 10 s after exec when `memory` is set, and mouse-up -> bar mapped in `target` when there is one.
struct Sample {
    std::optional<double> startToIdleMs;
    double uss = -1;
    std::vector<double> bar;
};

Sample sample(const char* program, X& x, bool memory, const DragTarget* target, int drags)
{
    Sample sample;
    const Clock::time_point started = Clock::now();
    const pid_t pid = spawn({program, nullptr});
    if (const auto idle = timeToIdle(pid, started))
        sample.startToIdleMs = milliseconds(*idle);
    if (memory) {
        std::this_thread::sleep_until(started + kPssAfter);
        sample.uss = alive(pid) ? ussMiB(pid) : -1;
    }
    if (target) {
        XSelectInput(x.display(), x.root(), SubstructureNotifyMask);
        for (int i = 0; i < drags; ++i) {
            if (const auto latency = dragSelectToBar(x, *target, pid))
                sample.bar.push_back(*latency);
        }
        XSelectInput(x.display(), x.root(), NoEventMask);
        x.moveTo(1900, 100);
    }
    stop(pid);
    return sample;
}

// The program against the floor programs, started in turn on the same X server run after run: its
// bar in xterm against the Xlib bar's, its exec -> idle and unique memory against the Qt tray program's.
int compareWithFloors(const char* program, const char* xlibFloor, const char* qtFloor, int runs, int drags)
{
    X x;
    if (!x.display()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const std::optional<DragTarget> xterm = startXterm(x);
    if (!xterm) {
        std::fprintf(stderr, "xterm did not appear\n");
        return 1;
    }
    std::vector<double> ourBar, floorBar, ourIdle, floorIdle, ourUss, floorUss;
    for (int i = 0; i < runs; ++i) {
        const Sample ours = sample(program, x, true, &*xterm, drags);
        const Sample tray = sample(qtFloor, x, true, nullptr, 0);
        const Sample bar = sample(xlibFloor, x, false, &*xterm, drags);
        std::printf("run %d: ours bar %.1f ms (%zu/%d), idle %.1f ms, USS %.1f MiB; Xlib bar %.1f ms (%zu/%d); "
                    "Qt tray idle %.1f ms, USS %.1f MiB\n",
                    i + 1, median(ours.bar), ours.bar.size(), drags, ours.startToIdleMs.value_or(-1), ours.uss,
                    median(bar.bar), bar.bar.size(), drags, tray.startToIdleMs.value_or(-1), tray.uss);
        std::fflush(stdout);
        ourBar.push_back(median(ours.bar));
        floorBar.push_back(median(bar.bar));
        ourIdle.push_back(ours.startToIdleMs.value_or(-1));
        floorIdle.push_back(tray.startToIdleMs.value_or(-1));
        ourUss.push_back(ours.uss);
        floorUss.push_back(tray.uss);
    }
    stop(xterm->pid);

    std::printf("\nmedians over %d runs          ours      floor    ratio\n", runs);
    const auto row = [](const char* label, const std::vector<double>& ours, const std::vector<double>& floor,
                        const char* unit) {
        std::printf("  %-26s %7.1f %-3s %7.1f %-3s %5.2fx\n", label, median(ours), unit, median(floor), unit,
                    median(ours) / median(floor));
    };
    row("mouse-up -> bar (xterm)", ourBar, floorBar, "ms");
    row("exec -> idle", ourIdle, floorIdle, "ms");
    row("unique resident memory", ourUss, floorUss, "MiB");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 5 && std::string(argv[1]) == "--floors")
        return compareWithFloors(argv[2], argv[3], argv[4], argc > 5 ? std::atoi(argv[5]) : 7,
                                 argc > 6 ? std::atoi(argv[6]) : 9);
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s PROGRAM [RUNS] [DRAGS_PER_RUN]\n"
                     "       %s --floors PROGRAM XLIB_FLOOR QT_FLOOR [RUNS] [DRAGS_PER_RUN]\n",
                     argv[0], argv[0]);
        return 2;
    }
    const char* program = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const int drags = argc > 3 ? std::atoi(argv[3]) : 9;

    X x;
    if (!x.display()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    const QString editorFile = QDir::temp().filePath(QStringLiteral("quillmoth-figures-%1.txt").arg(getpid()));
    std::vector<DragTarget> targets;
    for (const std::optional<DragTarget>& started : {startXterm(x), startGtkEditor(x, editorFile), startQtTarget(x)}) {
        if (started)
            targets.push_back(*started);
    }
    if (targets.empty() || std::string(targets.front().name) != "xterm") {
        std::fprintf(stderr, "xterm did not appear\n");
        return 1;
    }

    std::vector<double> idle;
    std::vector<double> pss;
    std::vector<double> switches;
    std::vector<Latencies> latencies(targets.size());
    for (int i = 0; i < runs; ++i) {
        const Run run = measureOnce(program, x, targets, drags);
        std::printf("run %d: start->idle %.1f ms, PSS %.1f MiB, %lld context switches in 30 s", i + 1,
                    run.startToIdleMs.value_or(-1), run.pss, run.switches);
        for (std::size_t t = 0; t < run.bar.size(); ++t) {
            const Latencies& bar = run.bar[t];
            std::printf(", bar in %s %s ms (%d missed)", targets[t].name,
                        bar.all.empty() ? "-" : QByteArray::number(median(bar.all), 'f', 1).constData(), bar.misses);
            latencies[t].all.insert(latencies[t].all.end(), bar.all.begin(), bar.all.end());
            latencies[t].misses += bar.misses;
        }
        std::printf("\n");
        std::fflush(stdout);
        if (run.startToIdleMs)
            idle.push_back(*run.startToIdleMs);
        pss.push_back(run.pss);
        switches.push_back(static_cast<double>(run.switches));
    }
    for (const DragTarget& target : targets)
        stop(target.pid);
    QFile::remove(editorFile);

    std::printf("\nmedians over %d runs\n", runs);
    std::printf("  %-37s %8.1f ms\n", "exec -> idle", median(idle));
    std::printf("  %-37s %8.1f MiB\n", "PSS 10 s after exec", median(pss));
    std::printf("  %-37s %8.0f\n", "context switches, 30 idle seconds", median(switches));
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const QByteArray label = QByteArray("mouse-up -> bar mapped (") + targets[t].name + ")";
        std::printf("  %-37s %8.1f ms  (%zu drag-selects, %d without a bar)\n", label.constData(),
                    median(latencies[t].all), latencies[t].all.size(), latencies[t].misses);
    }
    return 0;
}
