#pragma once

class QScrollArea;
class QWidget;

// A page's own vertical scrolling, for a window that may be shorter than the page: frameless, never
// sideways, the page's background showing through. `content` (taken over) is as wide as the view and
// at least as tall.
QScrollArea* pageScrollArea(QWidget* content, QWidget* parent = nullptr);
