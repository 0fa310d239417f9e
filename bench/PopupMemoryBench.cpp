// What a closed answer pop-up leaves resident. The real pop-up, shown by the window manager on the
// offscreen platform, streams an answer from the fake service on loopback through the real chat client,
// draws it whole and is closed; the process's proportional set size (PSS) is read then. Each row sets
// the PSS after the pop-ups of answers as long as a pop-up keeps (AnswerLimit::longest) against the
// level after a short answer's (left_MiB, the median of its rounds; left_anon_MiB counts only the
// anonymous pages, which other processes do not share), and reports the PSS while the long answer is
// shown and the time closing takes. No more than 20 MiB may be left: this program checks it, reports an
// error and exits with a failure otherwise.
#include "OffscreenBenchmarks.h"
#include "ai/AnswerLimit.h"
#include "answer/DedicatedWindows.h"
#include "answer/OpenAIAnswerStreamer.h"
#include "answer/PopupView.h"
#include "answer/QuietServices.h"
#include "answer/SampleAnswer.h"
#include "platform/Clock.h"
#include "shared/SettingsKeys.h"

#include "fakes/FakeOpenAIServer.h"
#include "support/ProcessMemory.h"
#include "support/WindowStack.h"
#include "windows/HostingWindow.h"
#include "windows/WindowController.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kBoundMiB = 20;
constexpr qsizetype kLongAnswer = AnswerLimit::longest;
constexpr qsizetype kPieceLength = 16; // a few tokens, as the service sends them
bool g_boundBroken = false;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The answer as the service streams it: small pieces, sent in segments of some 64 KB.
FakeOpenAIServer::Answer streamed(const QString& answer)
{
    QList<QByteArray> segments{FakeOpenAIServer::roleEvent()};
    for (qsizetype at = 0; at < answer.size(); at += kPieceLength) {
        if (segments.last().size() > 64 * 1024)
            segments.append(QByteArray());
        segments.last() += FakeOpenAIServer::contentEvent(answer.mid(at, kPieceLength));
    }
    segments.last() += FakeOpenAIServer::finishEvent() + FakeOpenAIServer::doneEvent();
    return FakeOpenAIServer::streamedAnswer(segments);
}

// Code blocks of 300 KB each, a line of prose between them.
QString longCodeBlocks(qsizetype size)
{
    const QString line = QStringLiteral("    result = compute(result, index) + offset; // keep going\n");
    QString answer;
    while (answer.size() < size) {
        answer += QStringLiteral("Here is the next part:\n\n```cpp\n") + line.repeated(300 * 1024 / line.size())
            + QStringLiteral("```\n\n");
    }
    return answer;
}

class PopupRounds : public WindowStack<> {
public:
    PopupRounds()
        : streamer(environment())
        , windows(quietDedicatedWindowServices(manager, settings, screens, streamer, opener,
                                               home.path(QStringLiteral("tmp")), answerActions))
    {
        screens.mouse = {500, 300};
    }

    struct Round {
        double shownMiB = 0;  // PSS with the answer drawn whole
        double closedMiB = 0; // PSS once the pop-up is closed
        double closedAnonymousMiB = 0;
        double closeMs = 0; // closing, the deletions and what follows them on the GUI thread
    };

    // Shows a pop-up for `answer`, waits until it is drawn whole, and closes it.
    Round showAndClose(const QString& answer)
    {
        server.enqueue(streamed(answer));
        windows.showPopup(QStringLiteral("the selected text"), LLMAction(LLMAction::Kind::summarize), false, false);
        auto* view = qobject_cast<PopupView*>(manager.windowCtr()->window()->contentView());
        bool ended = false;
        QObject::connect(&view->conversation(), &PopupConversation::answerEnded, view, [&] { ended = true; });
        QElapsedTimer clock;
        clock.start();
        while ((!ended || view->drawsMore()) && clock.elapsed() < 600'000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (view->drawsMore())
                view->renderFrame(); // the next frame at once, rather than after its interval
        }
        Round round;
        round.shownMiB = residentMiB(QStringLiteral("Pss"));
        clock.restart();
        closePanelNow();
        QCoreApplication::processEvents();
        round.closeMs = double(clock.nsecsElapsed()) / 1e6;
        round.closedMiB = residentMiB(QStringLiteral("Pss"));
        round.closedAnonymousMiB = residentMiB(QStringLiteral("Pss_Anon"));
        return round;
    }

private:
    ServiceEnvironment environment()
    {
        settings.set(Keys::OpenAIAPIHost, QStringLiteral("127.0.0.1"));
        settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-test"));
        return ServiceEnvironment{&settings, &Clock::system(), [] { return QStringLiteral("instructions"); },
                                  QStringLiteral("http"), server.port()};
    }

    FakeOpenAIServer server;
    OpenAIAnswerStreamer streamer;
    FakeUrlOpener opener;
    AnswerActionFakes answerActions;
    DedicatedWindows windows;
};

void closedPopup(benchmark::State& state, const QString& answer)
{
    PopupRounds rounds;
    const QString shortAnswer = QStringLiteral("A short answer, with **some** Markdown.");
    rounds.showAndClose(shortAnswer); // what any first pop-up loads
    const PopupRounds::Round level = rounds.showAndClose(shortAnswer);
    std::vector<double> shown;
    std::vector<double> left;
    std::vector<double> leftAnonymous;
    std::vector<double> closing;
    for (auto _ : state) {
        const PopupRounds::Round round = rounds.showAndClose(answer);
        shown.push_back(round.shownMiB);
        left.push_back(round.closedMiB - level.closedMiB);
        leftAnonymous.push_back(round.closedAnonymousMiB - level.closedAnonymousMiB);
        closing.push_back(round.closeMs);
    }
    state.counters["answer_MiB"] = double(answer.size()) / (1024 * 1024);
    state.counters["short_closed_pss_MiB"] = level.closedMiB;
    state.counters["shown_pss_MiB"] = median(shown);
    state.counters["left_MiB"] = median(left);
    state.counters["worst_left_MiB"] = *std::max_element(left.begin(), left.end());
    state.counters["left_anon_MiB"] = median(leftAnonymous);
    state.counters["close_ms"] = median(closing);
    if (median(left) > kBoundMiB) {
        g_boundBroken = true;
        std::fprintf(stderr, "a closed pop-up left %.1f MiB resident (%.1f MiB anonymous), closed in %.0f ms\n",
                     median(left), median(leftAnonymous), median(closing));
        state.SkipWithError("a closed pop-up left more than 20 MiB resident");
    }
}

void closedPopupSections(benchmark::State& state)
{
    closedPopup(state,
                sampleMarkdownAnswer(kLongAnswer).first(kLongAnswer)); // prose, lists, tables, quotes, short code
}

void closedPopupLongCodeBlocks(benchmark::State& state)
{
    closedPopup(state, longCodeBlocks(kLongAnswer).first(kLongAnswer));
}

BENCHMARK(closedPopupSections)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(closedPopupLongCodeBlocks)->Unit(benchmark::kSecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runOffscreenBenchmarks(argc, argv, &g_boundBroken);
}
