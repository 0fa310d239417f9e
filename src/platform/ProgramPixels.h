#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

// Programs on the accessibility bus answer in screen coordinates of their own: most in the X server's
// pixels, but a Qt program at a scale of its own (two monitors at scales 1 and 2, or a scale for the
// whole desktop) in its device-independent pixels, and GTK with GDK_SCALE in its scaled ones. How a
// program counts is learnt from one of its windows: where it says the window lies, set against where
// the X server has it.

// A top-level window as the X server has it: the program's own (client) window, and the window
// manager's frame around it, which GTK counts in its window's extents (the client's where no manager
// frames it).
struct ServerWindow {
    QRect client;
    QRect frame;
};

// How one program counts: the same window in its coordinates and in the server's.
class ProgramPixels {
public:
    // None where `reported` cannot be the program's picture of `window` at any scale: missing, empty,
    // of other proportions, or beyond any screen.
    static std::optional<ProgramPixels> learn(const QRect& reported, const ServerWindow& window);

    // The program's position of the device pixel `device`.
    QPoint map(QPoint device) const;

    // The program counts the server's pixels, and says the window is where the server has it.
    bool agrees() const { return m_program == m_device; }

private:
    ProgramPixels(const QRect& program, const QRect& device)
        : m_program(program)
        , m_device(device)
    {
    }

    QRect m_program;
    QRect m_device;
};
