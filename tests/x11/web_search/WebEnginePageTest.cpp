/*
 * Tests WebEnginePage against a local TCP server that answers every GET with one wide HTML page,
 * except paths starting with /slow, which it never answers. Each test drives a load and follows it
 * through the WebPage signals loadStarted and loadFinished. It reads the page's state back by
 * running JavaScript in the view's page through evaluate, which spins the event loop until the
 * result arrives. The tests cover the user agent sent with the request, the viewport meta and
 * horizontal overflow the loaded page ends up with, failure on a closed port, and a load timeout
 * that holds only for the first load.
 */
#include "platform/webengine/WebEnginePage.h"

#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// Serves one small page to every request and keeps the request heads.
class PageServer {
public:
    PageServer()
    {
        // Listens on a free port chosen by the system on the loopback interface; url reads that
        // port back.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    // Only a read that begins with a GET line is recorded, so each request head
                    // must arrive in a single readyRead to be seen.
                    if (!head.startsWith("GET "))
                        return;
                    requests.append(head);
                    if (head.startsWith("GET /slow"))
                        return; // never answered
                    // Wider than any pop-up, until the page is fitted.
                    const QByteArray body = "<html><head><title>t</title></head><body>"
                                            "<div style=\"width:2000px\">wide</div></body></html>";
                    // Content-Length and Connection: close mark where the body ends, and
                    // disconnectFromHost closes the socket only after the queued reply is written.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
    }

    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path));
    }

    QTcpServer server;
    QList<QByteArray> requests;
};

QVariant evaluate(QWebEngineView* view, const QString& script)
{
    QVariant result;
    bool done = false;
    // ApplicationWorld runs the script apart from the page's own scripts but on the same DOM; the
    // result comes back later through the event loop, and on a timeout evaluate returns an invalid
    // QVariant.
    view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return result;
}

TEST(WebEnginePageTest, LoadsWithItsUserAgentAndFitsThePageToTheView)
{
    PageServer server;
    WebEnginePage page;
    page.view()->resize(540, 320);
    page.view()->show();
    QSignalSpy started(&page, &WebPage::loadStarted);
    QSignalSpy finished(&page, &WebPage::loadFinished);

    page.load(server.url(QStringLiteral("/?q=moth")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_GE(started.count(), 1);
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(page.url(), server.url(QStringLiteral("/?q=moth")));

    ASSERT_FALSE(server.requests.isEmpty());
    EXPECT_TRUE(server.requests.first().contains("User-Agent: " + WebEnginePage::userAgent.toUtf8()))
        << server.requests.first().toStdString();

    auto* view = qobject_cast<QWebEngineView*>(page.view());
    ASSERT_TRUE(view);
    // The viewport meta can appear after loadFinished, so its presence is polled rather than
    // checked once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(view, QStringLiteral("document.querySelector('meta[name=\"viewport\"]') !== null"))
                .toBool();
        },
        10000));
    EXPECT_EQ(evaluate(view, QStringLiteral("document.querySelector('meta[name=\"viewport\"]').content")).toString(),
              QStringLiteral("width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no"));
    EXPECT_EQ(evaluate(view, QStringLiteral("document.body.style.overflowX")).toString(), QStringLiteral("hidden"));
    // The wide block is held to the view's width.
    EXPECT_TRUE(
        evaluate(view,
                 QStringLiteral("document.querySelector('div').getBoundingClientRect().width <= window.innerWidth"))
            .toBool());
}

TEST(WebEnginePageTest, AnUnreachableHostEndsTheLoadAsFailed)
{
    // Binding and then closing yields a port that nothing listens on, so the connection to it is
    // refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();

    WebEnginePage page;
    page.view()->show();
    QSignalSpy started(&page, &WebPage::loadStarted);
    QSignalSpy finished(&page, &WebPage::loadFinished);
    page.load(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    EXPECT_GE(started.count(), 1);
    EXPECT_FALSE(finished.first().first().toBool());
}

TEST(WebEnginePageTest, OnlyTheFirstLoadIsTimed)
{
    PageServer server;
    // Given up while the engine waits for the server, before the engine began it (a stop then ends
    // nothing, and the page would wait forever), and while the engine is about to say it began
    // (the load then ends again, later).
    for (const int timeoutMs : {500, 100, 20, 5, 1, 0}) {
        // The second argument is the first load's timeout in milliseconds; zero is one of the
        // cases tried.
        WebEnginePage page(nullptr, timeoutMs);
        page.view()->show();
        QSignalSpy finished(&page, &WebPage::loadFinished);
        page.load(server.url(QStringLiteral("/slow")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000))
            << "the first load is given up after " << timeoutMs << " ms";
        EXPECT_FALSE(finished.first().first().toBool());
        // The extra half second lets a late second loadFinished arrive, so that the count check
        // can catch it.
        QTest::qWait(500);
        EXPECT_EQ(finished.count(), 1) << timeoutMs << " ms";
    }

    PageServer another;
    WebEnginePage page(nullptr, 3000);
    page.view()->show();
    QSignalSpy started(&page, &WebPage::loadStarted);
    QSignalSpy finished(&page, &WebPage::loadFinished);
    // /fast gets the normal reply, well within the 3000 ms allowed for this first load.
    page.load(another.url(QStringLiteral("/fast")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 30000));
    ASSERT_TRUE(finished.first().first().toBool());

    // A page the user follows from there may take longer than the first load was allowed.
    const qsizetype startedBefore = started.count();
    auto* view = qobject_cast<QWebEngineView*>(page.view());
    // The navigation goes to a /slow path, which the server never answers.
    view->page()->runJavaScript(QStringLiteral("location.href = '/slow/followed';"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() > startedBefore; }, 10000));
    // Waiting 4000 ms, past the 3000 ms first-load timeout, shows that the followed load is not
    // given up.
    EXPECT_FALSE(QTest::qWaitFor([&] { return finished.count() > 1; }, 4000));
}

} // namespace
