#pragma once

#include "platform/WindowId.h"

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

// Runs xdotool with `arguments` and gives its standard output, trimmed.
QString xdotool(const QStringList& arguments);

// Presses the left button at `from`, drags in small steps to `to` and releases it there.
void dragSelect(QPoint from, QPoint to);

// The Qt target program (TargetProgram.cpp), on the accessibility bus, shown and active.
class TargetProgram {
public:
    TargetProgram();
    ~TargetProgram();

    QString command(const QString& line);
    void setText(const QString& text);
    QString text();
    QString selectedText();
    QPoint point(int position);
    QPoint center(const QString& widget);
    void focus(const QString& widget);
    void ownClipboard();
    void activate();
    WindowId window() const { return m_window; }

private:
    QProcess m_process;
    WindowId m_window = 0;
};

// xterm showing one line of text, then running `sleep 60` in the foreground.
class XtermProgram {
public:
    explicit XtermProgram(const QString& line);
    ~XtermProgram();

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // The screen point of the middle of character cell `column` in the first row.
    QPoint cell(int column) const;
    void activate();
    WindowId window() const { return m_window; }

private:
    QProcess m_process;
    WindowId m_window = 0;
    QPoint m_origin;
    QSize m_cell;
};
