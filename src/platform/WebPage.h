#pragma once

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// A web page shown in a view of its own: the web-search pop-up's page area. Every started
// navigation emits loadStarted, and every navigation that ends, loaded or failed, loadFinished.
class WebPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The view that shows the page; it lives as long as this object.
    virtual QWidget* view() = 0;
    // Starts loading `url`, giving up after 60 seconds.
    virtual void load(const QUrl& url) = 0;
    // The address now shown, which changes as the user follows links.
    virtual QUrl url() const = 0;

signals:
    void loadStarted();
    void loadFinished(bool ok);
};

using WebPageFactory = std::function<std::unique_ptr<WebPage>()>;
