#pragma once

#include <QUrl>

// Hands an address to the desktop: a web page opens in the browser, a local folder in the file viewer.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when no application took the address.
    virtual bool openUrl(const QUrl& url) = 0;
};
