#pragma once

#include "platform/WindowId.h"
#include "platform/x11/AtSpiObject.h"

#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// Runs xdotool with `arguments` and gives its standard output, trimmed.
QString xdotool(const QStringList& arguments);

// Presses the left button at `from`, drags in small steps to `to` and releases it there.
void dragSelect(QPoint from, QPoint to);
// The xdotool arguments of that drag, for running it alongside something else.
QStringList dragSelectArguments(QPoint from, QPoint to);

// Which of a window's shapes: the one it shows, or the one that takes the pointer's input.
enum class WindowShape { bounding, input };
// The bounding box of `window`'s shape, in its own pixels; its whole area when it has no shape.
QRect shapeExtents(WindowId window, WindowShape shape);

// Leaves PRIMARY without owner, as after the program that held it ended, however recent its
// owner's selection.
void emptyPrimary();

// The Qt target program (TargetProgram.cpp), on the accessibility bus, shown and active.
class TargetProgram {
public:
    TargetProgram();
    ~TargetProgram();

    QString command(const QString& line);
    void setText(const QString& text);
    void setFieldText(const QString& text);
    QString text();
    QString selectedText();
    QPoint point(int position);
    QPoint center(const QString& widget);
    void focus(const QString& widget);
    void ownClipboard();
    void activate();
    // Moves the window's top-left corner to `topLeft`, on another monitor say.
    void moveTo(QPoint topLeft);
    // The window's area in the server's pixels, without the window manager's frame.
    QRect screenArea() const;
    WindowId window() const { return m_window; }

private:
    QProcess m_process;
    WindowId m_window = 0;
};

// xterm showing one line of text, then running `sleep 600` in the foreground (an interrupt ends it,
// and xterm with it), or the shell command `then`. `windowClass` other than "XTerm" makes it a
// terminal no table knows.
class XtermProgram {
public:
    explicit XtermProgram(const QString& line, const QString& windowClass = QStringLiteral("XTerm"),
                          const QString& then = QStringLiteral("exec sleep 600"));
    ~XtermProgram();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // The screen point of the middle of character cell `column` in `row` (from 0, the line's).
    QPoint cell(int column, int row = 0) const;
    // Moves the window's top-left corner to `topLeft`, on another monitor say.
    void moveTo(QPoint topLeft);
    void activate();
    WindowId window() const { return m_window; }

private:
    void findCells();

    QProcess m_process;
    WindowId m_window = 0;
    QPoint m_origin;
    QSize m_cell;
};

// xfce4-terminal from the distribution, running the shell command `command` in a process of its own.
class Xfce4TerminalProgram {
public:
    explicit Xfce4TerminalProgram(const QString& command);
    ~Xfce4TerminalProgram();

    static bool isInstalled();
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    WindowId window() const { return m_window; }

private:
    QProcess m_process;
    WindowId m_window = 0;
};

// A GTK 3 text editor from the distribution (Mousepad), opened on a file of `text` as a user would,
// with GTK's usual accessibility: it is on the accessibility bus.
class GtkEditorProgram {
public:
    explicit GtkEditorProgram(const QString& text);
    ~GtkEditorProgram();

    qint64 processId() const { return m_process.processId(); }
    WindowId window() const { return m_window; }
    void activate();
    // The screen box of the character at `offset`, as the editor tells the accessibility bus.
    QRect characterBox(int offset);
    // Presses at the character `from`, drags to the character `to` and releases: selects [from, to).
    void dragSelect(int from, int to);

private:
    int m_length;
    QTemporaryDir m_folder;
    QProcess m_process;
    WindowId m_window = 0;
    std::optional<AtSpiObject> m_textView;
};
