#pragma once

#include "platform/UrlOpener.h"

class QtUrlOpener final : public UrlOpener {
public:
    void openUrl(const QUrl& url) override;
};
