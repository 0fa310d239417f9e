#pragma once

class QScrollBar;

// Draws `bar` as a thin indicator in the text colour of the current scheme over the page behind it,
// in place of the platform's scroll bar, whose bevels and arrows stand out of a dark page.
void drawAsScrollIndicator(QScrollBar* bar);
