/*
 * Restyles a scroll bar with a style sheet: a transparent track, no arrow buttons and a
 * translucent rounded handle whose colour comes from the scheme.
 */
#include "shared/ScrollIndicator.h"

#include "shared/ColorTheme.h"

#include <QScrollBar>

void drawAsScrollIndicator(QScrollBar* bar)
{
    // The scheme is read once, here, so a later switch between light and dark leaves the handle as
    // it was styled.
    const QColor handle = ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
    // The handle's red, green and blue fill %1 to %3 at 0.3 opacity, and the zero-size add-line
    // and sub-line rules remove the arrows.
    bar->setStyleSheet(QStringLiteral("QScrollBar { background: transparent; }"
                                      "QScrollBar:vertical { width: 8px; margin: 2px 2px 2px 0; }"
                                      "QScrollBar:horizontal { height: 8px; margin: 0 2px 2px 2px; }"
                                      "QScrollBar::handle { background: rgba(%1, %2, %3, 0.3); border-radius: 3px; }"
                                      "QScrollBar::handle:vertical { min-height: 30px; }"
                                      "QScrollBar::handle:horizontal { min-width: 30px; }"
                                      "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                                      "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                           .arg(handle.red())
                           .arg(handle.green())
                           .arg(handle.blue()));
}
