/*
 * Drives the event manager's notification delegate methods against fakes for analytics,
 * notifications and web page windows, then checks the completion count, the windows made and the
 * log lines. The fixture's respond() sends one response with the identifier "n1" and records how
 * many windows existed when the completion ran. It then processes pending events so that work
 * queued after the completion can happen. Each test then reads the fake window factory's list and
 * the manager's current window controller.
 */
#include "events/EventManager.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeWebPageWindows.h"
#include "support/LogCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

class NotificationResponse : public ::testing::Test {
protected:
    // The counters are reset on each call, so afterwards completions is 1 and windowsWhenCompleted
    // holds the window count at the moment of completion; a -1 left there means the completion
    // never ran.
    void respond(const QVariantMap& userInfo)
    {
        completions = 0;
        windowsWhenCompleted = -1;
        manager.didReceiveNotificationResponse({QStringLiteral("n1"), userInfo}, [this] {
            ++completions;
            windowsWhenCompleted = int(webPages.made.size());
        });
        // Runs queued events; a window opened after the completion only appears once this returns,
        // which is how a test sees 0 windows at completion and 1 afterwards.
        QCoreApplication::processEvents();
    }

    FakeAnalyticsClient analytics;
    FakeNotificationCenter notifications;
    FakeWebPageWindows webPages;
    // Declared after the three fakes because members are built in declaration order, so the fakes
    // exist before the manager is given them.
    EventManager manager{analytics, notifications, webPages};
    int completions = 0;
    int windowsWhenCompleted = -1;
};

TEST_F(NotificationResponse, AnyNotificationInFrontGetsBannerAndSound)
{
    // An empty notification and one carrying a url get the same answer, so the presentation choice
    // does not depend on the payload.
    EXPECT_EQ(manager.willPresentNotification({}), 18);
    EXPECT_EQ(manager.willPresentNotification({"x", {{"url", "https://example.com"}}}), 18);
}

TEST_F(NotificationResponse, WithoutAUsableWebAddressNothingOpens)
{
    const QVariantMap payloads[] = {
        {},
        {{"title", "hello"}},
        {{"url", 42}},
        {{"url", ""}},
        {{"url", "not a url"}},
        {{"url", "file:///etc/passwd"}},
        {{"url", "javascript:alert(1)"}},
    };
    LogCapture log;
    // Every payload, from a missing or non-string url to a non-web scheme, must still complete
    // exactly once; respond() resets the count before each one.
    for (const QVariantMap& payload : payloads) {
        respond(payload);
        EXPECT_EQ(completions, 1);
    }
    EXPECT_TRUE(webPages.made.isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(NotificationResponse, WebAddressOpensAWindowAfterTheCompletion)
{
    LogCapture log;
    respond({{"url", "https://example.com/news?id=7"}});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(windowsWhenCompleted, 0) << "the completion is called before the window opens";
    ASSERT_EQ(webPages.made.size(), 1);
    FakeWebPageWindow* window = webPages.made.first();
    EXPECT_EQ(window->title, QStringLiteral("QuillmothAI Notification"));
    EXPECT_EQ(window->contentSize, QSize(800, 600));
    EXPECT_EQ(window->url, QUrl("https://example.com/news?id=7"));
    EXPECT_EQ(window->timeout, std::chrono::seconds(60));
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(manager.webViewWindowController(), window);
    EXPECT_TRUE(log.contains("Displayed web view popup with URL: https://example.com/news?id=7"));
}

TEST_F(NotificationResponse, ClosingAnyOfItsWindowsDropsTheReference)
{
    respond({{"url", "https://example.com/1"}});
    respond({{"url", "https://example.com/2"}});
    ASSERT_EQ(webPages.made.size(), 2);
    EXPECT_EQ(manager.webViewWindowController(), webPages.made.at(1));
    EXPECT_FALSE(webPages.made.at(0).isNull()) << "the older window stays open";
    // Closing the older window, not the one the manager holds, still clears the manager's
    // reference.
    webPages.made.at(0)->close();
    EXPECT_EQ(manager.webViewWindowController(), nullptr);
}

TEST_F(NotificationResponse, NoWindowMeansNothingShownAndNothingLogged)
{
    webPages.canMakeWindows = false;
    LogCapture log;
    respond({{"url", "https://example.com"}});
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(manager.webViewWindowController(), nullptr);
    EXPECT_TRUE(log.lines().isEmpty());
}

} // namespace
