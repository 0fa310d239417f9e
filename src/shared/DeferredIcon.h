#pragma once

#include <QIcon>

#include <functional>

// An icon drawn only when it is first shown: `draw` runs once, on the GUI thread, at the first
// request of a pixmap, a size or a paint, and its icon answers from then on. A start-up that builds
// menus and windows does not pay for drawings nobody has seen yet.
QIcon deferredIcon(std::function<QIcon()> draw);
