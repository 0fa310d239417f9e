#pragma once

#include <QUrl>

// Hands an address (a web page, a mail address, a file) to the desktop to open with the user's
// default application. Failures are the desktop's to report.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void openUrl(const QUrl& url) = 0;
};
