#include "platform/qt/QtUrlOpener.h"

#include <QDesktopServices>

void QtUrlOpener::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}
