#pragma once

#include "platform/ScreenInfo.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

// The screen whose frame holds the pointer, the first in the system's order; none when the pointer is
// on no screen.
std::optional<ScreenFrames> screenUnderPointer(const QList<ScreenFrames>& screens, QPointF pointer);

// Where a panel goes, in desktop coordinates: its lower-left corner, and whether it hangs below the
// pointer (it should then grow downward, away from the pointer).
struct PanelPlace {
    QPointF origin;
    bool belowPointer = false;
};

// The placement of every floating panel by the pointer, on the screen whose visible frame is `visible`.
// Horizontally the panel is centred on the pointer and kept inside the visible frame (one wider than
// the frame ends at its right edge). Vertically its lower edge goes 18 points above the pointer when
// the whole panel fits there; otherwise it hangs below the pointer, its lower edge 48 points under it
// and lower still for a panel taller than 30, so that its top edge stays 18 points under the pointer
// and off the text the pointer is on. A panel that fits on neither side takes the side with more room
// and stays inside the visible frame, its top edge first.
PanelPlace placeNearPointer(QPointF pointer, QSizeF size, const QRectF& visible);

// The tallest a panel may be on a screen whose visible frame is `visible`: room is left above and
// below it.
qreal panelHeightLimit(const QRectF& visible);
