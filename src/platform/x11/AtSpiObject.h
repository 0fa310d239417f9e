#pragma once

#include "platform/x11/AccessibilityBus.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// An object on the accessibility bus: the connection of the application that serves it, and its path.
struct AtSpiObject {
    QByteArray bus;
    QByteArray path;
};

// The questions of the AT-SPI interfaces, asked over `bus`; none when the answer is missing or late.
namespace AtSpi {

// State bits, in the protocol's numbering.
enum State : int { Active = 1, Focused = 12, MultiLine = 17, Showing = 25, ManagesDescendants = 31 };
using States = uint64_t;
inline bool has(States states, State state)
{
    return (states >> state) & 1;
}

// The registry's root, whose children are the applications on the bus.
AtSpiObject desktop();

std::optional<QList<AtSpiObject>> children(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline);
std::optional<States> states(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline);
std::optional<int> role(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline);
std::optional<QStringList> interfaces(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline);

// Up to `count` objects below `root` that have `state`, found by the application itself (Collection).
// An empty list means none has it; no list, that the application cannot search.
std::optional<QList<AtSpiObject>> descendantsWith(AccessibilityBus& bus, const AtSpiObject& root, State state,
                                                  int count, Deadline deadline);

// Component, in screen coordinates.
std::optional<QRect> extents(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline);
std::optional<AtSpiObject> childAt(AccessibilityBus& bus, const AtSpiObject& object, QPoint point, Deadline deadline);

// Text: the selected ranges, and the text of one range (in characters).
std::optional<int> selectionCount(AccessibilityBus& bus, const AtSpiObject& object, Deadline deadline);
std::optional<std::pair<int, int>> selection(AccessibilityBus& bus, const AtSpiObject& object, int index,
                                             Deadline deadline);
std::optional<QString> text(AccessibilityBus& bus, const AtSpiObject& object, int start, int end, Deadline deadline);
// The offset of the character at `point` (screen coordinates); negative where there is none.
std::optional<int> offsetAtPoint(AccessibilityBus& bus, const AtSpiObject& object, QPoint point, Deadline deadline);

} // namespace AtSpi
