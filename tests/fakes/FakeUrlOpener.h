#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// Records the addresses it is asked to open instead of starting any application.
class FakeUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        opened.append(url);
        return true;
    }

    QList<QUrl> opened;
};
