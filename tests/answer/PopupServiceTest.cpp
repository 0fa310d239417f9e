// The answer pop-up against the fake AI service on loopback, through the real chat client.
#include "answer/MessageBubbles.h"
#include "answer/OpenAIAnswerStreamer.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "markdown/MarkdownView.h"
#include "shared/CustomCodeSyntaxHighlighter.h"

#include "ai/ServiceFixture.h"
#include "fakes/FakeUrlOpener.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

namespace {

class PopupServiceTest : public ServiceFixture {
protected:
    std::unique_ptr<PopupView> openPopup()
    {
        auto view = std::make_unique<PopupView>(quietPopupServices(streamer, settings, opener),
                                                QStringLiteral("Teh text"),
                                                LLMAction(LLMAction::Kind::fixSpellingAndGrammar), false, false,
                                                std::make_unique<CustomCodeSyntaxHighlighter>());
        view->show();
        return view;
    }

    static AnswerBubble* lastBubble(PopupView& view)
    {
        PopupConversation& c = view.conversation();
        return view.answerBubble(c.messageId(c.messageCount() - 1));
    }

    static QString userMessage(const FakeOpenAIServer::Request& request)
    {
        return request.json()["messages"].toArray().last()["content"].toString();
    }

    // Waits until the last answer shows `text` as its Markdown.
    static bool waitForAnswer(PopupView& view, const QString& text)
    {
        return QTest::qWaitFor(
            [&] {
                AnswerBubble* bubble = lastBubble(view); // its row comes with the next frame
                MarkdownView* markdown = bubble ? bubble->markdownView() : nullptr;
                return markdown && markdown->isVisible() && markdown->toPlainText() == text;
            },
            10000);
    }

    OpenAIAnswerStreamer streamer{environment()};
    FakeUrlOpener opener;
};

TEST_F(PopupServiceTest, StreamsTheAnswerAndAFollowUp)
{
    server.enqueue(FakeOpenAIServer::chatAnswer({"The ", "text", "."}));
    server.enqueue(FakeOpenAIServer::chatAnswer({"Because."}));
    auto view = openPopup();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("The text.")));
    EXPECT_EQ(userMessage(server.requests()[0]),
              LLMAction(LLMAction::Kind::fixSpellingAndGrammar)
                  .prompt()
                  .replace(QStringLiteral("{selected.text}"), QStringLiteral("Teh text")));

    view->conversation().setFollowUpQuestion(QStringLiteral("Why?"));
    view->conversation().submitFollowUp();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("Because.")));
    const QString followUp = userMessage(server.requests()[1]);
    EXPECT_TRUE(
        followUp.contains(QStringLiteral("Original text: \"Teh text\"\n\nPrevious AI response: \"The text.\"\n\n"
                                         "Follow-up question: \"Why?\"")));
}

TEST_F(PopupServiceTest, ARefusedRequestShowsTheServiceMessageInsteadOfWaiting)
{
    server.enqueue(FakeOpenAIServer::plainAnswer(
        401, "Unauthorized", "application/json",
        R"({"error":{"message":"Incorrect API key provided: sk-test.","type":"invalid_request_error"}})"));
    auto view = openPopup();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            AnswerBubble* bubble = lastBubble(*view);
            for (QLabel* label : bubble ? bubble->findChildren<QLabel*>() : QList<QLabel*>()) {
                if (label->isVisible()
                    && label->text().contains(QStringLiteral("Incorrect API key provided: sk-test.")))
                    return true;
            }
            return false;
        },
        10000));
}

TEST_F(PopupServiceTest, AnAnswerCutShortIsMarkedIncomplete)
{
    FakeOpenAIServer::Answer cut = FakeOpenAIServer::streamedAnswer({FakeOpenAIServer::contentEvent("Partial")});
    cut.segments.removeLast(); // no closing chunk
    cut.segments.append({50, QByteArray()});
    cut.ending = FakeOpenAIServer::Ending::Reset;
    server.enqueue(cut);
    auto view = openPopup();
    ASSERT_TRUE(waitForAnswer(*view, QStringLiteral("Partial")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !view->conversation().incompletenessOf(view->conversation().messageId(0)).isNull(); }, 10000));
}

} // namespace
