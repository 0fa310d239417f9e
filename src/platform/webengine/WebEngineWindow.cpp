/*
 * Builds a top-level window with the given title whose only content is a web view, sized exactly
 * to contentSize and centred on the primary screen. load() starts a single-shot timer that stops
 * the view if the page has not finished in time; any loadFinished stops the timer. The window is
 * this object's QObject parent and is deleted on close. The event filter emits willClose() as the
 * window closes.
 */
#include "platform/webengine/WebEngineWindow.h"

#include "platform/webengine/WebEngineStart.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

WebEngineWindow::WebEngineWindow(const QString& title, const QSize& contentSize)
    : m_window(new QWidget(nullptr,
                           Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                               | Qt::WindowMinimizeButtonHint))
    , m_view(new QWebEngineView(m_window))
    , m_loadLimit(new QTimer(this))
{
    // The window owns this object, and both go once the window is closed.
    setParent(m_window);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->setWindowTitle(title);
    m_window->setFixedSize(contentSize);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Without a primary screen the window stays wherever the system places it. It is the content
    // rectangle that gets centred, not the frame around it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), contentSize);
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
    m_window->installEventFilter(this);

    m_loadLimit->setSingleShot(true);
    // When the limit runs out first, the view stops loading. A load that finishes first stops the
    // timer, so it never fires.
    connect(m_loadLimit, &QTimer::timeout, m_view, &QWebEngineView::stop);
    connect(m_view, &QWebEngineView::loadFinished, m_loadLimit, &QTimer::stop);
}

void WebEngineWindow::load(const QUrl& url, std::chrono::seconds timeout)
{
    m_view->load(url);
    m_loadLimit->start(timeout);
}

void WebEngineWindow::showAndActivate()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool WebEngineWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a Close on the window itself announces willClose. Every event is then handed to the
    // base filter, and its answer is returned.
    if (watched == m_window && event->type() == QEvent::Close)
        emit willClose();
    return WebPageWindow::eventFilter(watched, event);
}

WebPageWindow* WebEngineWindows::makeWindow(const QString& title, const QSize& contentSize)
{
    // Null when the engine cannot start in this process; canStart() has already logged why.
    if (!WebEngineStart::canStart())
        return nullptr;
    return new WebEngineWindow(title, contentSize);
}
