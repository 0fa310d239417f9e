#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// Records the addresses it was asked to open.
class FakeUrlOpener final : public UrlOpener {
public:
    void openUrl(const QUrl& url) override { opened.append(url); }

    QList<QUrl> opened;
};
