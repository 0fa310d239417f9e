#pragma once

#include "platform/WebPage.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

#include <memory>

class QWebEngineProfile;

// A page of the web-search pop-up on QtWebEngine: a profile of its own (nothing kept on disk), a
// desktop browser's user agent and a script that lays every page out to the view's width. The page
// cannot be magnified.
class WebEnginePage final : public WebPage {
    Q_OBJECT
public:
    // `loadTimeoutMs`: how long the first load may take before it is given up.
    explicit WebEnginePage(QObject* parent = nullptr, int loadTimeoutMs = 60 * 1000);
    ~WebEnginePage() override;

    // A new page; none, after one log line, when the engine cannot start in this process (it would
    // end the whole process).
    static std::unique_ptr<WebPage> make();

    QWidget* view() override;
    void load(const QUrl& url) override;
    QUrl url() const override;

    static const QString userAgent;
    static const QString layoutScript;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QWebEngineProfile* searchProfile();

    QPointer<QWebEngineView> m_view;
    QTimer m_timeout;
    enum class TimedLoad { Waiting, GivenUp, Over };
    TimedLoad m_timed = TimedLoad::Over;
};
