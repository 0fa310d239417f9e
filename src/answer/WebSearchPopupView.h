#pragma once

#include "platform/WebPage.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class ActivityIndicator;
class QAbstractButton;
class QLabel;
class UrlOpener;

// A compact browser for a web search: a header with a loading indicator, the page's host and a
// button that opens the search in the default browser; below it the page, 320 points high; a close
// button on the top-left corner.
class WebSearchPopupView : public QWidget {
    Q_OBJECT
public:
    // `closePanel` closes the panel that shows the pop-up. Without a page (its engine cannot start) the
    // page area says so, and the header still opens the search in the browser.
    WebSearchPopupView(QUrl url, bool isLoading, std::unique_ptr<WebPage> page, UrlOpener& opener,
                       std::function<void()> closePanel, QWidget* parent = nullptr);
    ~WebSearchPopupView() override;

    QUrl url() const { return m_url; }
    bool isLoading() const { return m_isLoading; }

    // The header's text: the host, or the whole address when it has none.
    static QString hostText(const QUrl& url);

    QAbstractButton* closeButton() const { return m_closeButton; }
    QAbstractButton* openInBrowserButton() const { return m_openButton; }
    QWidget* loadingIndicator() const;

signals:
    void isLoadingChanged(bool isLoading);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeHeader(UrlOpener& opener);
    QWidget* makePageArea();
    void setLoading(bool isLoading);

    const QUrl m_url;
    bool m_isLoading;
    bool m_loaded = false;
    std::unique_ptr<WebPage> m_page;
    ActivityIndicator* m_indicator = nullptr;
    QAbstractButton* m_openButton = nullptr;
    QAbstractButton* m_closeButton = nullptr;
    QWidget* m_pageArea = nullptr;
};
