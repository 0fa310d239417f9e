/*
 * Drives EventManager against fakes for analytics, notifications and web pages. logAIFeatureUsage
 * records an "AI_feature_usage" event whose feature property is taken from the first argument, and
 * logFeatureUsage records "feature_usage"; both then write the same log line. Building a manager
 * sends one permission request. The manager becomes the notification delegate only when the answer
 * grants permission and carries no error. An answer that arrives after the manager is destroyed
 * must leave the delegate unset.
 */
#include "events/EventManager.h"
#include "fakes/FakeAnalyticsClient.h"
#include "fakes/FakeNotificationCenter.h"
#include "fakes/FakeWebPageWindows.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using Event = FakeAnalyticsClient::Event;
using Properties = QMap<QString, QString>;

class EventManagerTest : public ::testing::Test {
protected:
    FakeAnalyticsClient analytics;
    FakeNotificationCenter notifications;
    FakeWebPageWindows webPages;
};

TEST_F(EventManagerTest, FeatureFromTheFirstArgumentWins)
{
    struct Case {
        const char* name;
        QString feature;
        Properties extra;
        Properties recorded;
    };
    // In the first case the feature "x" replaces the extra feature "y", while app "z" passes
    // through, giving {feature: x, app: z}.
    const Case cases[] = {
        {"extra feature dropped", "x", {{"feature", "y"}, {"app", "z"}}, {{"feature", "x"}, {"app", "z"}}},
        {"no extras", "x", {}, {{"feature", "x"}}},
        {"popup extras",
         "quillmothai.action.summarize",
         {{"viewMode", "showing_popupview"}, {"app", "org.gnome.TextEditor"}},
         {{"feature", "quillmothai.action.summarize"},
          {"viewMode", "showing_popupview"},
          {"app", "org.gnome.TextEditor"}}},
        {"empty name", "", {{"app", "z"}}, {{"feature", ""}, {"app", "z"}}},
    };
    EventManager manager(analytics, notifications, webPages);
    for (const Case& c : cases) {
        // One manager serves every case, so the events are cleared each time to make each case
        // account for exactly one event.
        analytics.events.clear();
        manager.logAIFeatureUsage(c.feature, c.extra);
        ASSERT_EQ(analytics.events.size(), 1) << c.name;
        EXPECT_EQ(analytics.events.first().name, QStringLiteral("AI_feature_usage")) << c.name;
        EXPECT_EQ(analytics.events.first().properties, c.recorded) << c.name;
    }
}

TEST_F(EventManagerTest, EachEventIsRecordedThenLogged)
{
    EventManager manager(analytics, notifications, webPages);
    // The capture starts after construction, so it holds only the lines from the three calls
    // below.
    LogCapture log;
    manager.logAIFeatureUsage(QStringLiteral("Read Aloud"), {{"viewMode", "showing_popupview"}, {"app", "xterm"}});
    manager.logFeatureUsage(QStringLiteral("Read Aloud"));
    manager.logFeatureUsage(QString());

    const QList<Event> expected = {
        {"AI_feature_usage", {{"feature", "Read Aloud"}, {"viewMode", "showing_popupview"}, {"app", "xterm"}}},
        {"feature_usage", {{"feature", "Read Aloud"}}},
        {"feature_usage", {{"feature", ""}}},
    };
    EXPECT_EQ(analytics.events, expected);
    // The AI call and the plain call write the same line, and an empty name leaves nothing after
    // the colon.
    EXPECT_EQ(log.lines(),
              QStringList({"Logged feature usage for: Read Aloud", "Logged feature usage for: Read Aloud",
                           "Logged feature usage for: "}));
}

TEST_F(EventManagerTest, CreatingItAsksForPermissionOnce)
{
    EventManager manager(analytics, notifications, webPages);
    EXPECT_EQ(notifications.requests.size(), 1);
    EXPECT_EQ(notifications.delegate, nullptr) << "a delegate only once permission is granted";
}

TEST_F(EventManagerTest, PermissionAnswers)
{
    struct Case {
        const char* name;
        bool granted;
        std::optional<QString> error;
        QString line;
        bool becomesDelegate;
    };
    const Case cases[] = {
        {"granted", true, std::nullopt, "Notification permissions granted.", true},
        {"denied", false, std::nullopt, "Notification permissions denied.", false},
        {"error", false, QString("no bus"), "Error requesting notifications authorization: no bus", false},
        {"error wins over granted", true, QString("no bus"), "Error requesting notifications authorization: no bus",
         false},
    };
    for (const Case& c : cases) {
        // A fresh centre for each case means requests.first() is the request of this case's
        // manager.
        FakeNotificationCenter centre;
        EventManager manager(analytics, centre, webPages);
        LogCapture log;
        // The fake keeps the callbacks it was handed, so the test answers the request by calling
        // one directly.
        centre.requests.first()(c.granted, c.error);
        EXPECT_EQ(log.lines(), QStringList{c.line}) << c.name;
        // In the last case, granted=true together with an error still logs the error and sets no
        // delegate.
        EXPECT_EQ(centre.delegate == &manager, c.becomesDelegate) << c.name;
    }
}

TEST_F(EventManagerTest, AnswerArrivingAfterTheManagerIsGoneIsDropped)
{
    auto manager = std::make_unique<EventManager>(analytics, notifications, webPages);
    manager.reset();
    // The callback outlives the manager; the answer it delivers must not make the destroyed
    // manager the delegate.
    notifications.requests.first()(true, std::nullopt);
    EXPECT_EQ(notifications.delegate, nullptr);
}

} // namespace
