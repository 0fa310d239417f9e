/*
 * Takes the application's font and fixes its size at 10 pixels.
 */
#include "popbar/BarFonts.h"

#include <QApplication>

QFont captionFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(10);
    return font;
}
