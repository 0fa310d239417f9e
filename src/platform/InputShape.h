#pragma once

#include "platform/WindowFrame.h"

#include <QRegion>
#include <QVariant>
#include <QWindow>

#include <optional>

// Where a top-level window takes the pointer's input, apart from what it draws. A compositor shows
// the desktop through a translucent window's clear parts, yet without an input shape those parts
// still take every click; cut to what the window paints, it lets them through to the window below
// while its soft edges still blend. GUI thread only.
class InputShape {
public:
    virtual ~InputShape() = default;

    // `shape` in the window's own coordinates; none gives all of the window its input back. A window
    // the desktop has not been asked to make yet is only marked: set it again once it is made.
    void setInputShape(QWindow& window, const std::optional<QRegion>& shape) const
    {
        // Read back by windowShowsAt, which asks the X server nothing.
        window.setProperty(inputShapeProperty, shape ? QVariant::fromValue(*shape) : QVariant());
        cut(window, shape);
    }

protected:
    virtual void cut(QWindow& window, const std::optional<QRegion>& shape) const = 0;
};
