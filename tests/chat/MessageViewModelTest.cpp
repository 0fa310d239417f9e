/*
 * Tests MessageViewModel against a scripted service that sends reports through ChatReports::send
 * from a pool thread. Those reports must reach the model later on the GUI thread, in their order.
 * The tests check that send appends the user's message and continues from its index, that a report
 * with isNew replaces the text while others append to it, and that only real changes are
 * signalled. They also check that pieces queued together merge, and that bad indexes and reports
 * after the model is gone are dropped. The last test talks to OpenAIService and a fake server.
 */
#include "chat/MessageViewModel.h"
#include "ChatFixture.h"
#include "chat/ChatReports.h"
#include "chat/OpenAIService.h"
#include "support/LogCapture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent>

namespace {

using Role = ResponseMessage::Role;
using Status = ResponseMessage::Status;

// A chat service whose reports the test makes, from a pool thread as the real one does.
class ScriptedChatService : public AIChatService {
public:
    // Starting a chat does nothing here; the tests only continue one.
    QFuture<void> startChat(const ChatContext&, UpdateCallback) override { return QtFuture::makeReadyFuture(); }
    // Records what was asked and keeps the callback that report will use.
    QFuture<void> continueChat(int index, const QString& text, UpdateCallback update) override
    {
        asked.append({index, text});
        m_update = std::move(update);
        return QtFuture::makeReadyFuture();
    }

    struct Report {
        int index;
        QString text;
        Role role;
        Status status;
        bool isNew;
    };
    void report(const QList<Report>& reports)
    {
        // Waits until every report is sent, so all are queued before the test checks the model.
        QtConcurrent::run([update = m_update, reports] {
            for (const Report& r : reports)
                ChatReports::send(update, r.index, r.text, r.role, r.status, r.isNew);
        }).waitForFinished();
    }

    QList<std::pair<int, QString>> asked;

private:
    UpdateCallback m_update;
};

// Renders each message as "role status [text]" for compact comparison.
QStringList shown(const MessageViewModel& model)
{
    QStringList lines;
    for (const ResponseMessage* message : model.messages()) {
        lines.append(QStringLiteral("%1 %2 [%3]")
                         .arg(ResponseMessage::text(message->role()), ResponseMessage::text(message->status()),
                              message->message()));
    }
    return lines;
}

class MessageViewModelTest : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedChatService> service = std::make_shared<ScriptedChatService>();
    MessageViewModel model{service};
};

TEST_F(MessageViewModelTest, SendAppendsTheUsersMessageAndContinuesFromItsIndex)
{
    QSignalSpy appended(&model, &MessageViewModel::messageAppended);
    // The list is empty, so the service is asked to continue from index 0; the second send asks
    // from index 1.
    model.send("hi");
    ASSERT_EQ(model.messages().size(), 1);
    const ResponseMessage* message = model.messages().first();
    EXPECT_EQ(shown(model), QStringList{"user finished [hi]"});
    EXPECT_FALSE(message->isNew());
    EXPECT_EQ(message->parent(), &model);
    EXPECT_EQ(service->asked, (QList<std::pair<int, QString>>{{0, "hi"}}));
    model.send("again");
    EXPECT_EQ(service->asked.last(), (std::pair<int, QString>{1, "again"}));
    EXPECT_EQ(appended.size(), 2);
}

TEST_F(MessageViewModelTest, ReportsAreAppliedLaterOnTheGuiThreadInTheirOrder)
{
    model.send("hi");
    // Message 1 goes from "Waiting" to "Hel" to "Hello", since only isNew reports replace the
    // text; the empty finished piece only changes the status; message 2 ends as "whole".
    service->report({{1, "Waiting", Role::system, Status::initial, true},
                     {1, "Hel", Role::assistant, Status::updating, true},
                     {1, "lo", Role::assistant, Status::updating, false},
                     {1, "", Role::assistant, Status::finished, false},
                     {2, "piece", Role::tool, Status::updating, false},
                     {2, "whole", Role::tool, Status::finished, true}});
    // report has returned, yet nothing is applied until the GUI thread gets a turn.
    EXPECT_EQ(model.messages().size(), 1) << "applied before a later turn of the GUI thread";
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.messages().size() == 3 && model.messages()[2]->status() == Status::finished; }));
    EXPECT_EQ(shown(model), (QStringList{"user finished [hi]", "assistant finished [Hello]", "tool finished [whole]"}));
}

TEST_F(MessageViewModelTest, NewMessageStartsEmptyAndInitialThenTakesTheWholeReport)
{
    model.send("hi");
    QSignalSpy appended(&model, &MessageViewModel::messageAppended);
    service->report({{1, "piece", Role::tool, Status::updating, false}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return appended.size() == 1; }));
    // The signal carries the index of the new message.
    EXPECT_EQ(appended.first().first().toInt(), 1);
    EXPECT_EQ(shown(model).last(), "tool updating [piece]");
}

TEST_F(MessageViewModelTest, OnlyChangesAreAnnounced)
{
    model.send("hi");
    service->report({{1, "a", Role::assistant, Status::updating, true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.messages().size() == 2; }));
    ResponseMessage* message = model.messages()[1];
    QSignalSpy role(message, &ResponseMessage::roleChanged);
    QSignalSpy status(message, &ResponseMessage::statusChanged);
    QSignalSpy text(message, &ResponseMessage::messageChanged);
    // "b" is appended, making "ab", then "c" replaces it; the status stays updating for the first
    // report, so role and status each change once and the text twice.
    service->report({{1, "b", Role::assistant, Status::updating, false}, {1, "c", Role::tool, Status::failure, true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->message() == "c"; }));
    EXPECT_EQ(role.size(), 1);
    EXPECT_EQ(status.size(), 1);
    EXPECT_EQ(text.size(), 2);
}

// A stream faster than the GUI thread: the pieces that wait together for their turn are added at once,
// in place, and the message announces one change for them; a whole text or another status stays apart.
TEST_F(MessageViewModelTest, PiecesThatWaitTogetherChangeTheMessageOnce)
{
    model.send("hi");
    service->report({{1, "a", Role::assistant, Status::updating, true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.messages().size() == 2; }));
    ResponseMessage* message = model.messages()[1];
    QSignalSpy text(message, &ResponseMessage::messageChanged);
    QSignalSpy status(message, &ResponseMessage::statusChanged);
    QList<ScriptedChatService::Report> pieces;
    for (int i = 0; i < 10'000; ++i)
        pieces.append({1, "b", Role::assistant, Status::updating, false});
    pieces.append({1, "", Role::assistant, Status::finished, false});
    service->report(pieces);
    ASSERT_TRUE(QTest::qWaitFor([&] { return message->status() == Status::finished; }));
    // All 10,000 pieces are appended in place, yet the text is announced once and the finished
    // status once.
    EXPECT_EQ(message->message(), "a" + QString(10'000, u'b'));
    EXPECT_EQ(text.size(), 1);
    EXPECT_EQ(status.size(), 1);
}

TEST_F(MessageViewModelTest, ReportBeyondTheNextPositionIsIgnoredWithALogLine)
{
    model.send("hi");
    LogCapture log;
    // Index 3 is past the next position, 1, and -1 is negative, so both are dropped; index 1
    // equals the list's size and is appended.
    service->report({{3, "lost", Role::assistant, Status::updating, true},
                     {-1, "lost", Role::assistant, Status::updating, true},
                     {1, "kept", Role::assistant, Status::finished, true}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.messages().size() == 2; }));
    EXPECT_EQ(shown(model), (QStringList{"user finished [hi]", "assistant finished [kept]"}));
    EXPECT_TRUE(log.contains("Chat update for message 3 ignored: the list holds 1 messages"));
    EXPECT_TRUE(log.contains("Chat update for message -1 ignored"));
}

TEST_F(MessageViewModelTest, ReportsArrivingAfterTheViewModelIsGoneAreDropped)
{
    // Made with new so it can be deleted while its reports are still queued.
    auto* shortLived = new MessageViewModel(service);
    shortLived->send("hi");
    service->report({{1, "first", Role::assistant, Status::updating, true}});
    delete shortLived;
    service->report({{1, "second", Role::assistant, Status::finished, false}});
    LogCapture log;
    QTest::qWait(50); // both reports come to their turn with no view model to apply them
    // Reports for a deleted model are dropped without any log line, unlike reports with a bad
    // index.
    EXPECT_TRUE(log.lines().isEmpty());
}

class MessageViewModelServiceTest : public ChatFixture {};

TEST_F(MessageViewModelServiceTest, ConversationWithTheServiceEndsAsTheAssistantsFinishedAnswer)
{
    // The fake server streams the answer in two pieces, which the model joins into "Hello".
    server.enqueue(FakeOpenAIServer::chatAnswer({"Hel", "lo"}));
    MessageViewModel model(std::make_shared<OpenAIService>(prompt()));
    QFuture<void> done = model.send("hi");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return done.isFinished() && model.messages().size() == 2
                && model.messages()[1]->status() == Status::finished;
        },
        20000));
    EXPECT_EQ(shown(model), (QStringList{"user finished [hi]", "assistant finished [Hello]"}));
    // The request carries only the user's message, not the assistant's answer.
    EXPECT_EQ(sentMessages(0), (QJsonArray{QJsonObject{{"role", "user"}, {"content", "hi"}}}));
}

} // namespace
