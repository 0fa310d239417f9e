#pragma once

#include <QColor>
#include <QIcon>

// The few symbols the web-search pop-up draws, as line drawings in one colour.
namespace PopupSymbols {
QIcon magnifyingGlass(const QColor& color, int size);
QIcon arrowUpRightSquare(const QColor& color, int size);
} // namespace PopupSymbols
