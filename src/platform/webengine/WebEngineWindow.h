/*
 * Declares the web engine's fixed-size window and the factory that makes one only when the engine
 * can start in this process.
 */
#pragma once

#include "platform/WebPageWindow.h"

#include <QPointer>

class QTimer;
class QWebEngineView;
class QWidget;

// A fixed-size titled window holding a web engine view.
class WebEngineWindow final : public WebPageWindow {
    Q_OBJECT
public:
    WebEngineWindow(const QString& title, const QSize& contentSize);

    void load(const QUrl& url, std::chrono::seconds timeout) override;
    void showAndActivate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A guarded pointer: it turns null once the window, deleted on close, is gone.
    QPointer<QWidget> m_window;
    QWebEngineView* m_view;
    QTimer* m_loadLimit;
};

class WebEngineWindows final : public WebPageWindowFactory {
public:
    WebPageWindow* makeWindow(const QString& title, const QSize& contentSize) override;
};
