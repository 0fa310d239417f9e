#pragma once

#include "platform/WebPageWindow.h"

#include <QList>
#include <QPointer>

// A window that only records what is asked of it; close() plays the user closing it.
class FakeWebPageWindow final : public WebPageWindow {
public:
    void load(const QUrl& address, std::chrono::seconds limit) override
    {
        url = address;
        timeout = limit;
    }
    void showAndActivate() override { shown = true; }
    void close()
    {
        emit willClose();
        deleteLater();
    }

    QString title;
    QSize contentSize;
    QUrl url;
    std::chrono::seconds timeout{0};
    bool shown = false;
};

class FakeWebPageWindows final : public WebPageWindowFactory {
public:
    // Windows the test left open go with the factory, as no user will close them.
    ~FakeWebPageWindows() override
    {
        for (const QPointer<FakeWebPageWindow>& window : made)
            delete window.data();
    }

    WebPageWindow* makeWindow(const QString& title, const QSize& contentSize) override
    {
        if (!canMakeWindows)
            return nullptr;
        auto* window = new FakeWebPageWindow;
        window->title = title;
        window->contentSize = contentSize;
        made.append(window);
        return window;
    }

    bool canMakeWindows = true;
    QList<QPointer<FakeWebPageWindow>> made;
};
