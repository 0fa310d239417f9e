// The real program, from a selection to its replacement: the bar's AI action streams the answer of
// the fake service (over https on a free loopback port) into the pop-up, and "Replace selected text"
// puts it into the target in place of the selection.
#include "e2e/RealProgram.h"
#include "fakes/FakeOpenAIServer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

class AnswerReplaceTest : public RealProgramTest {
protected:
    void SetUp() override { pinAction(QStringLiteral("quillmothai.action.fixspellingandgrammar")); }
};

TEST_F(AnswerReplaceTest, FixSpellingStreamsTheAnswerAndReplacesTheSelection)
{
    const QSslConfiguration tls = localhostTls(folder.path());
    FakeOpenAIServer service(tls);
    useService(service.port());
    // Streamed slowly enough to be seen arriving.
    FakeOpenAIServer::Answer answer = FakeOpenAIServer::chatAnswer({"This sentence ", "has no ", "errors."});
    for (FakeOpenAIServer::Segment& segment : answer.segments)
        segment.delayMs = 150;
    service.enqueue(answer);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    startProgram(environment);

    TargetProgram target;
    // Low in the editor, so that the pop-up, which rises from the pointer, fits on the screen.
    QString before;
    for (int line = 1; line <= 12; ++line)
        before += QStringLiteral("Line %1\n").arg(line);
    before += QStringLiteral("Before. ");
    const QString sentence = QStringLiteral("This sentense have erors.");
    target.setText(before + sentence + QStringLiteral(" After."));
    target.focus(QStringLiteral("editor"));
    const int start = int(before.size());

    const QString bar = showBar(target.point(start), target.point(start + int(sentence.size())));
    ASSERT_FALSE(bar.isEmpty()) << "no bar";
    ASSERT_EQ(target.selectedText(), sentence);
    QTest::qWait(500);
    screenshot(QStringLiteral("answer-bar"));
    clickPinnedAction(bar);
    const QString popup = waitForPopupReplacing(bar);
    ASSERT_FALSE(popup.isEmpty()) << "no pop-up";
    ASSERT_TRUE(service.waitForRequests(1, 10000));
    const QJsonObject request = service.requests()[0].json();
    EXPECT_EQ(service.requests()[0].path, QByteArrayLiteral("/v1/chat/completions"));
    EXPECT_EQ(service.requests()[0].header("authorization"), QByteArrayLiteral("Bearer sk-e2e"));
    EXPECT_EQ(service.requests()[0].header("host"), "localhost:" + QByteArray::number(service.port()));
    EXPECT_EQ(request["model"].toString(), QStringLiteral("gpt-4o"));
    EXPECT_TRUE(request["stream"].toBool());
    const QJsonArray messages = request["messages"].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0]["role"].toString(), QStringLiteral("developer"));
    EXPECT_TRUE(messages[0]["content"].toString().contains(
        QStringLiteral("You are an intelligent assistant named QuillmothAI")));
    EXPECT_EQ(messages[1]["role"].toString(), QStringLiteral("user"));
    EXPECT_EQ(messages[1]["content"].toString(),
              QStringLiteral("You are a proofreader. Correct any spelling and grammar errors in the following text. "
                             "The content is：This sentense have erors."));

    // Once the whole answer has arrived (the pop-up keeps its lower edge as it grows).
    QTest::qWait(1500);
    screenshot(QStringLiteral("answer-popup"));
    const QRect popupRect = windowRect(popup);
    EXPECT_GE(popupRect.top(), 0) << "the pop-up fits on the screen";

    // "Replace selected text" is the wide button at the right end of the pop-up's toolbar.
    const QPoint replaceButton(popupRect.right() - 160, popupRect.bottom() - 52);
    xdotool({"mousemove", QString::number(replaceButton.x()), QString::number(replaceButton.y()), "click", "1"});
    const QString expected = before + QStringLiteral("This sentence has no errors. After.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.text() == expected; }, 10000)) << target.text().toStdString();
    EXPECT_TRUE(programWindows().isEmpty()) << "the pop-up closed";
}

} // namespace
