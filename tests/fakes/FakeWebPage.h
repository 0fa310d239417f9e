#pragma once

#include "platform/WebPage.h"

#include <QList>
#include <QWidget>

// A page without a web engine: it records the loads asked of it, and the test plays the navigation
// events (and the address the user has gone on to).
class FakeWebPage final : public WebPage {
    Q_OBJECT
public:
    QWidget* view() override { return m_view; }
    void load(const QUrl& url) override
    {
        loads.append(url);
        current = url;
    }
    QUrl url() const override { return current; }

    void start() { emit loadStarted(); }
    void finish(bool ok = true) { emit loadFinished(ok); }

    QList<QUrl> loads;
    QUrl current;

private:
    QWidget* m_view = new QWidget; // taken over by the view it is put into
};
