#pragma once

#include "platform/UrlOpener.h"

// Opens addresses with the desktop's default applications (xdg-open and friends, through Qt).
class QtUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};
