#include "x11/target/X11TestPrograms.h"

#include "platform/x11/X11Connection.h"

#include <QProcessEnvironment>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/x11/XlibSupport.h"

namespace {
constexpr int kXtermColumns = 60;
constexpr int kXtermRows = 4;

QString base64(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QString fromBase64(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromBase64(text.toLatin1()));
}

QPoint parsePoint(const QString& reply)
{
    const QStringList parts = reply.split(u' ');
    return {parts.value(0).toInt(), parts.value(1).toInt()};
}

// The window's area on the screen, without the window manager's frame.
QRect screenRect(WindowId window)
{
    X11Connection x;
    Window root = 0;
    Window child = 0;
    int left = 0;
    int top = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(x.display(), window, &root, &left, &top, &width, &height, &border, &depth);
    XTranslateCoordinates(x.display(), window, x.root(), 0, 0, &left, &top, &child);
    return QRect(left, top, int(width), int(height));
}

// Activates the window and waits until the window manager has made it the active one.
void activateWindow(WindowId window)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window)});
    const bool active = QTest::qWaitFor(
        [&] { return xdotool({QStringLiteral("getactivewindow")}).toULongLong() == window; }, 5000);
    EXPECT_TRUE(active) << "window " << window << " did not become active";
}

// The top-level window of the process with the window class `windowClass`.
WindowId windowOfProcess(qint64 pid, const QString& windowClass)
{
    const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--pid"), QString::number(pid), QStringLiteral("--class"), windowClass});
    return found.split(u'\n').value(0).toULongLong();
}
} // namespace

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000))
        ADD_FAILURE() << "xdotool did not finish: " << arguments.join(u' ').toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void dragSelect(QPoint from, QPoint to)
{
    QStringList arguments{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
    constexpr int steps = 6;
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = from + (to - from) * step / steps;
        arguments << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
                  << QString::number(at.x()) << QString::number(at.y());
    }
    arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup") << QStringLiteral("1");
    xdotool(arguments);
}

void emptyPrimary()
{
    X11Connection connection;
    XSetSelectionOwner(connection.display(), XA_PRIMARY, connection.window(), CurrentTime);
    XSetSelectionOwner(connection.display(), XA_PRIMARY, None, CurrentTime);
    XSync(connection.display(), False);
}

TargetProgram::TargetProgram()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(QUILLMOTH_X11_TARGET));
    EXPECT_TRUE(m_process.waitForStarted());
    m_window = windowOfProcess(m_process.processId(), QStringLiteral("quillmoth_x11_target"));
    activate();
}

TargetProgram::~TargetProgram()
{
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString TargetProgram::command(const QString& line)
{
    m_process.write((line + u'\n').toUtf8());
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

XtermProgram::XtermProgram(const QString& line, const QString& windowClass, const QString& then)
{
    m_process.start(QStringLiteral("xterm"),
                    {QStringLiteral("-class"), windowClass, QStringLiteral("-geometry"),
                     QStringLiteral("%1x%2+60+560").arg(kXtermColumns).arg(kXtermRows), QStringLiteral("-e"),
                     QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("printf '%s' \"$0\"; ") + then, line});
    EXPECT_TRUE(m_process.waitForStarted());
    m_window = windowOfProcess(m_process.processId(), windowClass);
    // xterm draws in fixed-size cells inside a 2-pixel border.
    const QRect area = screenRect(m_window);
    m_origin = area.topLeft() + QPoint(2, 2);
    m_cell = {(area.width() - 4) / kXtermColumns, (area.height() - 4) / kXtermRows};
    activate();
}

XtermProgram::~XtermProgram()
{
    m_process.kill();
    m_process.waitForFinished();
}

QPoint XtermProgram::cell(int column) const
{
    return m_origin + QPoint(column * m_cell.width() + m_cell.width() / 2, m_cell.height() / 2);
}

void XtermProgram::activate()
{
    activateWindow(m_window);
}
