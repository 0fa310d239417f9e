#pragma once

class QScrollArea;
class QWidget;

// A page's own vertical scrolling, for a window that may be shorter than the page: frameless, never
// sideways, the page's background showing through, its scroll bar a thin indicator. `content` (taken
// over) is as wide as the view and at least as tall; where its height follows its width (wrapped text),
// it is as tall as it is at the view's width, so the view scrolls only what that width leaves below.
QScrollArea* pageScrollArea(QWidget* content, QWidget* parent = nullptr);
