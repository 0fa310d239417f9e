#include "platform/webengine/WebEnginePage.h"

#include "platform/webengine/WebEngineStart.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QNativeGestureEvent>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWheelEvent>

const QString WebEnginePage::userAgent = QStringLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/86.0.4240.193 Safari/537.36");

// No zoom and no horizontal scrolling: the pop-up is narrow.
const QString WebEnginePage::layoutScript = QStringLiteral(R"JS((function () {
    var meta = document.querySelector('meta[name="viewport"]');
    if (!meta) {
        meta = document.createElement('meta');
        meta.name = 'viewport';
        document.head.appendChild(meta);
    }
    meta.content = 'width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no';
    [document.documentElement, document.body].forEach(function (element) {
        if (!element) return;
        element.style.overflowX = 'hidden';
        element.style.width = '100%';
        element.style.maxWidth = '100%';
        element.style.boxSizing = 'border-box';
    });
    var style = document.createElement('style');
    style.textContent = '*{max-width:100% !important; box-sizing:border-box !important;} img,video,iframe,canvas,table,pre,code{max-width:100% !important; height:auto !important;}';
    document.head.appendChild(style);
})();)JS");

QWebEngineProfile* WebEnginePage::searchProfile()
{
    // Off the record, and shared by every pop-up of the process.
    static QWebEngineProfile* profile = [] {
        auto* made = new QWebEngineProfile(QCoreApplication::instance());
        made->setHttpUserAgent(userAgent);
        QWebEngineScript script;
        script.setName(QStringLiteral("fit-to-width"));
        script.setSourceCode(layoutScript);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setRunsOnSubFrames(false);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        made->scripts()->insert(script);
        return made;
    }();
    return profile;
}

WebEnginePage::WebEnginePage(QObject* parent, int loadTimeoutMs)
    : WebPage(parent)
    , m_view(new QWebEngineView)
{
    m_view->setPage(new QWebEnginePage(searchProfile(), m_view));
    // The page is drawn by a child widget made later: the filter follows the children as they come.
    m_view->installEventFilter(this);
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(loadTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, [this] {
        m_view->stop();
        // The engine begins a load a moment after it is asked: stopped before that, it may drop the
        // load without a word, or begin it all the same and end it later. The failure is said now,
        // and whatever the engine says later of that load is its echo.
        if (m_timed == TimedLoad::Waiting) {
            m_timed = TimedLoad::GivenUp;
            emit loadFinished(false);
        }
    });
    connect(m_view.data(), &QWebEngineView::loadStarted, this, [this] {
        if (m_timed == TimedLoad::GivenUp) {
            m_view->stop();
            return;
        }
        m_timed = TimedLoad::Over; // begun: the time-out now only stops it
        emit loadStarted();
    });
    connect(m_view.data(), &QWebEngineView::loadFinished, this, [this](bool ok) {
        m_timeout.stop();
        const bool echo = m_timed == TimedLoad::GivenUp;
        m_timed = TimedLoad::Over;
        if (!echo)
            emit loadFinished(ok);
    });
}

std::unique_ptr<WebPage> WebEnginePage::make()
{
    if (!WebEngineStart::canStart())
        return nullptr;
    return std::make_unique<WebEnginePage>();
}

WebEnginePage::~WebEnginePage()
{
    delete m_view.data(); // unless the view it was put into took it along
}

QWidget* WebEnginePage::view()
{
    return m_view;
}

void WebEnginePage::load(const QUrl& url)
{
    // Only this load is timed: pages the user goes on to take as long as they take.
    m_timed = TimedLoad::Waiting;
    m_view->load(url);
    m_timeout.start();
}

bool WebEnginePage::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == m_view.data())
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        return false;
    case QEvent::Wheel:
        return static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier);
    case QEvent::NativeGesture:
        return static_cast<QNativeGestureEvent*>(event)->gestureType() == Qt::ZoomNativeGesture;
    default:
        return false;
    }
}

QUrl WebEnginePage::url() const
{
    return m_view->url();
}
