/*
 * Forwards the address to QDesktopServices and returns whether it could be opened.
 */
#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>

bool QtUrlOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}
