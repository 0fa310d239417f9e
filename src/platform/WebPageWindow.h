#pragma once

#include <QObject>
#include <QSize>
#include <QUrl>

#include <chrono>

// A titled window showing one web page. It deletes itself once closed.
class WebPageWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Stops loading when the page has not arrived within `timeout`.
    virtual void load(const QUrl& url, std::chrono::seconds timeout) = 0;
    // Shows the window in front and activates the application.
    virtual void showAndActivate() = 0;

signals:
    void willClose();
};

class WebPageWindowFactory {
public:
    virtual ~WebPageWindowFactory() = default;
    // A new window, centred on the screen and not yet shown, whose content is `contentSize` points;
    // none when no such window can be made.
    virtual WebPageWindow* makeWindow(const QString& title, const QSize& contentSize) = 0;
};
