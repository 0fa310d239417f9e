// What a closed answer pop-up leaves resident, after an answer as long as a pop-up keeps.
// bench_popup_memory measures it with the answer streamed over loopback through the chat client.
#include "ai/AnswerLimit.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"

#include "support/ProcessMemory.h"
#include "support/WindowStack.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class PopupMemoryTest : public ::testing::Test, public WindowStack<> {
protected:
    ~PopupMemoryTest() override { closePanelNow(); }

    // Shows a pop-up for `answer`, streamed in while it is drawn, closes it, and gives the anonymous part
    // of the PSS then: the rest changes with the other processes that run.
    double showAndClose(const QString& answer)
    {
        popups.windows.showPopup(QStringLiteral("the selection"), LLMAction(LLMAction::Kind::summarize), false, false);
        auto* view = qobject_cast<PopupView*>(manager.windowCtr()->window()->contentView());
        const ScriptedAnswerStreamer::Request request = popups.streamer.requests.last();
        // A few tokens a piece; 16 KB of them come between two frames.
        const qsizetype piece = 16;
        const qsizetype perFrame = 16 * 1024;
        for (qsizetype at = 0; at < answer.size(); at += perFrame) {
            for (qsizetype from = at; from < std::min(at + perFrame, answer.size()); from += piece)
                request.send(answer.mid(from, piece));
            QCoreApplication::processEvents();
            view->renderFrame();
        }
        request.finish();
        do {
            QCoreApplication::processEvents();
            view->renderFrame();
        } while (view->drawsMore());
        closePanelNow();
        QCoreApplication::processEvents();
        return residentMiB(QStringLiteral("Pss_Anon"));
    }

    QuietDedicatedWindows popups{manager, settings, screens, home.path(QStringLiteral("tmp"))};
};

// Code blocks of 300 KB up to the answer's limit: their documents and layouts are many small
// allocations, which the allocator keeps once freed.
QString longCodeBlocks()
{
    const QString line = QStringLiteral("    result = compute(result, index) + offset; // keep going\n");
    QString answer;
    while (answer.size() < AnswerLimit::longest)
        answer += QStringLiteral("Next:\n\n```cpp\n") + line.repeated(300 * 1024 / line.size())
            + QStringLiteral("```\n\n");
    return answer.first(AnswerLimit::longest);
}

TEST_F(PopupMemoryTest, AClosedPopupGivesBackTheMemoryOfItsAnswer)
{
    const QString shortAnswer = QStringLiteral("A short answer.");
    const QString longAnswer = longCodeBlocks();
    showAndClose(shortAnswer); // what any first pop-up loads
    const double level = showAndClose(shortAnswer);
    EXPECT_LT(showAndClose(longAnswer) - level, 20); // in MiB
}

} // namespace
