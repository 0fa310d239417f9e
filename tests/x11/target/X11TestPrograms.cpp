/*
 * Drives real X11 programs for tests. xdotool, run as a child process, finds, moves and activates
 * windows and moves the pointer; short-lived Xlib connections read window areas and shapes and
 * clear PRIMARY. Each program class starts its process in the constructor, finds its top-level
 * window by process id and class and activates it, so a test can use it at once; destructors end
 * the process. TargetProgram talks to the Qt target one line per command over standard input and
 * output, texts in Base64. Failures are recorded as non-fatal gtest failures, and the helpers
 * carry on with empty or zero values.
 */
#include "x11/target/X11TestPrograms.h"

#include "platform/x11/AccessibilityBus.h"
#include "platform/x11/AtSpiObject.h"
#include "platform/x11/X11Connection.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <dbus/dbus.h>

#include "platform/x11/XlibSupport.h"
#include <X11/extensions/shape.h>

namespace {
// xterm's size in character cells; findCells divides the window's pixels by these.
constexpr int kXtermColumns = 60;
constexpr int kXtermRows = 8;

QString base64(const QString& text)
{
    // Base64 keeps spaces and newlines out of the command line, which the target splits at spaces.
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString fromBase64(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

QPoint parsePoint(const QString& reply)
{
    const QStringList parts = reply.split(u' ');
    // Missing or non-numeric parts become 0: the target's "none" parses to (0, 0).
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

// The window's area on the screen, without the window manager's frame.
QRect screenRect(WindowId window)
{
    X11Connection x;
    // An empty QRect when the area cannot be read.
    return screenArea(x.display(), window).value_or(QRect());
}

// Moves the window's top-left corner to `topLeft` and waits for it to be there.
void moveWindow(WindowId window, QPoint topLeft)
{
    // Read before the move, so that the wait below can tell when the window has left this place.
    const QRect before = screenRect(window);
    xdotool({QStringLiteral("windowmove"), QString::number(window), QString::number(topLeft.x()),
             QString::number(topLeft.y())});
    // The window manager moves its frame there: wait for the window to have moved.
    EXPECT_TRUE(QTest::qWaitFor([&] { return screenRect(window).topLeft() != before.topLeft(); }, 5000));
}

// Activates the window and waits until the window manager has made it the active one.
void activateWindow(WindowId window)
{
    // Polled as well, since the window counts as active only once getactivewindow reports its id.
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    const bool active = QTest::qWaitFor(
        [&] { return xdotool({QStringLiteral("getactivewindow")}).toULongLong() == window; }, 5000);
    EXPECT_TRUE(active) << "window " << window << " did not become active";
}

// The top-level window of the process with the window class `windowClass`.
WindowId windowOfProcess(qint64 pid, const QString& windowClass)
{
    // xdotool's search gives up, finding nothing, when a window it examines goes away meanwhile (the
    // windows of the test before are still closing): search again.
    WindowId window = 0;
    const bool found = QTest::qWaitFor(
        [&] {
            // --sync makes xdotool wait until a match exists; --onlyvisible drops windows not yet
            // mapped.
            const QString windows = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                             QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                             QString::number(pid), QStringLiteral("--class"), windowClass});
            // The first match only; empty output gives 0 and the search goes round again, for up
            // to 20 s.
            window = windows.split(u'\n').value(0).toULongLong();
            return window != 0;
        },
        20000);
    EXPECT_TRUE(found) << "no window of class " << windowClass.toStdString();
    // 0 when nothing was found.
    return window;
}
} // namespace

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    // The output is read even after a timeout, whatever part of it arrived.
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000))
        ADD_FAILURE() << "xdotool did not finish: " << arguments.join(u' ').toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void dragSelect(QPoint from, QPoint to)
{
    xdotool(dragSelectArguments(from, to));
}

QStringList dragSelectArguments(QPoint from, QPoint to)
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
    // Six moves, 30 ms apart. From (100, 50) to (160, 80), step 3 gives (100, 50) + (60, 30) * 3 /
    // 6 = (130, 65).
    constexpr int steps = 6;
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    // A pause before the release, so that the program sees the last move first.
    arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup") << QStringLiteral("1");
    return arguments;
}

QRect shapeExtents(WindowId window, WindowShape shape)
{
    X11Connection x;
    int count = 0;
    int ordering = 0;
    // The input shape is the one that takes the pointer, the bounding one the one shown.
    XRectangle* rectangles = XShapeGetRectangles(
        x.display(), window, shape == WindowShape::input ? ShapeInput : ShapeBounding, &count, &ordering);
    QRect extents;
    // The union of all rectangles; an empty list gives an empty QRect.
    for (int i = 0; i < count; ++i)
        extents |= QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    if (rectangles)
        XFree(rectangles);
    return extents;
}

void emptyPrimary()
{
    X11Connection connection;
    // Both at CurrentTime, so the server's own time is used and no earlier owner's timestamp makes
    // either request ignored.
    XSetSelectionOwner(connection.display(), XA_PRIMARY, connection.window(), CurrentTime);
    XSetSelectionOwner(connection.display(), XA_PRIMARY, None, CurrentTime);
    // The change is done on the server before the connection closes.
    XSync(connection.display(), False);
}

TargetProgram::TargetProgram()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's accessibility on without an assistive program asking for it, so the target is on the
    // bus.
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // The target chooses its platform itself instead of one set for the test process.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_process.setProcessEnvironment(environment);
    // The target's errors go to the test's output; its standard output stays for the replies.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QUILLMOTH_X11_TARGET));
    EXPECT_TRUE(m_process.waitForStarted());
    m_window = windowOfProcess(m_process.processId(), QStringLiteral("quillmoth_x11_target"));
    activate();
}

TargetProgram::~TargetProgram()
{
    // Closing its standard input makes the target's getline fail and the program quit; after 3 s
    // it is killed.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString TargetProgram::command(const QString& line)
{
    m_process.write((line + u'\n').toUtf8());
    // One reply line per command. After 10 s the failure is recorded and the empty string
    // returned, which text() decodes to empty and point() parses to (0, 0).
    if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, 10000)) {
        ADD_FAILURE() << "the target did not answer " << line.toStdString();
        return {};
    }
    return QString::fromUtf8(m_process.readLine()).trimmed();
}

void TargetProgram::setText(const QString& text)
{
    command(QStringLiteral("set ") + base64(text));
}

void TargetProgram::setFieldText(const QString& text)
{
    command(QStringLiteral("set-field ") + base64(text));
}

QString TargetProgram::text()
{
    return fromBase64(command(QStringLiteral("text")));
}

QString TargetProgram::selectedText()
{
    return fromBase64(command(QStringLiteral("selected")));
}

QPoint TargetProgram::point(int position)
{
    return parsePoint(command(QStringLiteral("point %1").arg(position)));
}

QPoint TargetProgram::center(const QString& widget)
{
    return parsePoint(command(QStringLiteral("center ") + widget));
}

void TargetProgram::focus(const QString& widget)
{
    command(QStringLiteral("focus ") + widget);
}

void TargetProgram::ownClipboard()
{
    command(QStringLiteral("own-clipboard"));
}

void TargetProgram::activate()
{
    activateWindow(m_window);
}

void TargetProgram::moveTo(QPoint topLeft)
{
    moveWindow(m_window, topLeft);
}

QRect TargetProgram::screenArea() const
{
    return screenRect(m_window);
}

XtermProgram::XtermProgram(const QString& line, const QString& windowClass, const QString& then)
{
    // The line reaches the shell as $0, so printf shows it without the shell reading it, then
    // `then` runs. The geometry is "60x8+60+560".
    m_process.start(QStringLiteral("xterm"),
                    {QStringLiteral("-class"), windowClass, QStringLiteral("-geometry"),
                     QStringLiteral("%1x%2+60+560").arg(kXtermColumns).arg(kXtermRows), QStringLiteral("-e"),
                     QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("printf '%s' \"$0\"; ") + then, line});
    EXPECT_TRUE(m_process.waitForStarted());
    m_window = windowOfProcess(m_process.processId(), windowClass);
    // Cells are measured once the window exists, before any use of cell().
    findCells();
    activate();
}

// xterm draws in fixed-size cells inside a 2-pixel border.
void XtermProgram::findCells()
{
    const QRect area = screenRect(m_window);
    m_origin = area.topLeft() + QPoint(2, 2);
    // An area of 364 × 116 at (60, 560) gives the origin (62, 562) and cells of (360 / 60, 112 /
    // 8) = 6 × 14 pixels.
    m_cell = {(area.width() - 4) / kXtermColumns, (area.height() - 4) / kXtermRows};
}

void XtermProgram::moveTo(QPoint topLeft)
{
    moveWindow(m_window, topLeft);
    // Cells are measured again, since the origin moves with the window.
    findCells();
}

XtermProgram::~XtermProgram()
{
    // Killed at once: the foreground command would otherwise keep it open.
    m_process.kill();
    m_process.waitForFinished();
}

QPoint XtermProgram::cell(int column, int row) const
{
    // Cell (3, 0) with 6 × 14 cells at (62, 562): (62 + 18 + 3, 562 + 0 + 7) = (83, 569).
    return m_origin + QPoint(column * m_cell.width() + m_cell.width() / 2, row * m_cell.height() + m_cell.height() / 2);
}

void XtermProgram::activate()
{
    activateWindow(m_window);
}

Xfce4TerminalProgram::Xfce4TerminalProgram(const QString& command)
{
    m_process.start(QStringLiteral("xfce4-terminal"),
                    {QStringLiteral("--disable-server"), QStringLiteral("--geometry"), QStringLiteral("80x24+60+400"),
                     QStringLiteral("-x"), QStringLiteral("sh"), QStringLiteral("-c"), command});
    EXPECT_TRUE(m_process.waitForStarted());
    m_window = windowOfProcess(m_process.processId(), QStringLiteral("Xfce4-terminal"));
    activateWindow(m_window);
}

Xfce4TerminalProgram::~Xfce4TerminalProgram()
{
    m_process.kill();
    m_process.waitForFinished();
}

bool Xfce4TerminalProgram::isInstalled()
{
    // Looked for in the executable search path only.
    return !QStandardPaths::findExecutable(QStringLiteral("xfce4-terminal")).isEmpty();
}

namespace {
// The editor's focused text view on the accessibility bus.
std::optional<AtSpiObject> focusedTextOf(AccessibilityBus& bus, qint64 process)
{
    // One 2-second deadline shared by every bus call of the search.
    const Deadline deadline = deadlineIn(std::chrono::seconds(2));
    for (const AtSpiObject& application :
         AtSpi::children(bus, AtSpi::desktop(), deadline).value_or(QList<AtSpiObject>())) {
        // Applications of other processes are skipped.
        if (bus.processOf(application.bus, deadline) != quint32(process))
            continue;
        for (const AtSpiObject& window : AtSpi::children(bus, application, deadline).value_or(QList<AtSpiObject>())) {
            // The first window with a focused descendant wins.
            const QList<AtSpiObject> focused = AtSpi::descendantsWith(bus, window, AtSpi::Focused, 1, deadline)
                                                   .value_or(QList<AtSpiObject>());
            if (!focused.isEmpty())
                return focused.first();
        }
    }
    return std::nullopt;
}
} // namespace

GtkEditorProgram::GtkEditorProgram(const QString& text)
    : m_length(int(text.size()))
{
    const QString file = m_folder.filePath(QStringLiteral("notes.txt"));
    QFile out(file);
    // Written as UTF-8; a short write fails the test.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) == text.toUtf8().size());
    out.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("NO_AT_BRIDGE")); // GTK's accessibility as a desktop has it
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Its own process each time, not a window of an editor another test left.
    m_process.start(QStringLiteral("mousepad"), {QStringLiteral("--disable-server"), file});
    EXPECT_TRUE(m_process.waitForStarted());
    m_window = windowOfProcess(m_process.processId(), QStringLiteral("Mousepad"));
    // 760 × 420 at (1000, 120); --sync waits for each change to take effect.
    xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), QString::number(m_window), QStringLiteral("760"),
             QStringLiteral("420")});
    xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(m_window), QStringLiteral("1000"),
             QStringLiteral("120")});
    activate();
    // Its text view, while it has the focus.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            // A fresh connection and bus at each attempt, until the editor has registered its text
            // view.
            X11Connection x;
            AccessibilityBus bus(x);
            // Stays empty after the 10 s, and characterBox then gives an empty QRect.
            m_textView = focusedTextOf(bus, m_process.processId());
            return m_textView.has_value();
        },
        10000))
        << "the editor is on the accessibility bus";
}

GtkEditorProgram::~GtkEditorProgram()
{
    ::kill(pid_t(m_process.processId()), SIGCONT); // a test may have stopped it
    m_process.kill();
    m_process.waitForFinished();
}

void GtkEditorProgram::activate()
{
    activateWindow(m_window);
}

QRect GtkEditorProgram::characterBox(int offset)
{
    X11Connection x;
    AccessibilityBus bus(x);
    const std::optional<AtSpiObject>& text = m_textView;
    if (!text)
        return {};
    // GetCharacterExtents with the offset and coordinate type 0, screen coordinates in AT-SPI.
    const DBusMessagePtr question = PrivateBusConnection::methodCall(text->bus.constData(), text->path.constData(),
                                                                     "org.a11y.atspi.Text", "GetCharacterExtents");
    const dbus_int32_t character = offset;
    const dbus_uint32_t screen = 0;
    dbus_message_append_args(question.get(), DBUS_TYPE_INT32, &character, DBUS_TYPE_UINT32, &screen, DBUS_TYPE_INVALID);
    const DBusMessagePtr reply = bus.call(question.get(), deadlineIn(std::chrono::seconds(2)));
    dbus_int32_t box[4] = {};
    // A failed call or a reply without four integers gives an empty QRect.
    if (!reply
        || !dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_INT32, &box[0], DBUS_TYPE_INT32, &box[1],
                                  DBUS_TYPE_INT32, &box[2], DBUS_TYPE_INT32, &box[3], DBUS_TYPE_INVALID))
        return {};
    // x, y, width and height, in that order.
    return QRect(box[0], box[1], box[2], box[3]);
}

void GtkEditorProgram::dragSelect(int from, int to)
{
    // A press inside the current selection would drag that text away: first a click past the end.
    const QRect end = characterBox(m_length - 1);
    // 20 pixels right of the last character: with its box at x 1200, width 8, right() is 1207 and
    // the click lands at 1227.
    xdotool({QStringLiteral("mousemove"), QString::number(end.right() + 20), QString::number(end.center().y()),
             QStringLiteral("click"), QStringLiteral("1")});
    const QRect first = characterBox(from);
    // Press and release land one pixel inside each character's left edge, so `to` itself stays
    // outside the selection.
    const QRect last = characterBox(to);
    ::dragSelect(QPoint(first.left() + 1, first.center().y()), QPoint(last.left() + 1, last.center().y()));
}
