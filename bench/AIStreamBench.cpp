/*
 * Measures two costs of chat streaming. The throughput benchmark replays a recorded answer, cut
 * into network-sized reads, through a new ChatStreamReader on each iteration and reports bytes per
 * second. The latency benchmark runs a real streamChat against FakeOpenAIServer on loopback and
 * times, by hand, the gap between the server writing its first segment and the callback getting
 * the first piece.
 */
#include "ai/ChatStreamReader.h"
#include "ai/network/OpenAIPrompt.h"
#include "fakes/FakeOpenAIServer.h"
#include "platform/Clock.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A long answer as the service streams it: one chunk per word, read off the network 1400 bytes at a time.
QList<QByteArray> recordedLongStream(qsizetype* totalBytes)
{
    QByteArray wire = FakeOpenAIServer::roleEvent();
    for (int i = 0; i < 20'000; ++i)
        wire += FakeOpenAIServer::contentEvent(i % 7 == 0 ? QStringLiteral(" word.\n\n") : QStringLiteral(" wörd"));
    wire += FakeOpenAIServer::finishEvent() + FakeOpenAIServer::doneEvent();
    *totalBytes = wire.size();
    QList<QByteArray> reads;
    // The last read holds whatever is left, so it can be shorter than 1400 bytes.
    for (qsizetype at = 0; at < wire.size(); at += 1400)
        reads.append(wire.mid(at, 1400));
    return reads;
}

void BM_ChatStreamReaderThroughput(benchmark::State& state)
{
    qsizetype totalBytes = 0;
    const QList<QByteArray> reads = recordedLongStream(&totalBytes);
    for (auto _ : state) {
        // A new reader on each pass, so no state from the previous replay carries over.
        ChatStreamReader reader;
        qsizetype characters = 0;
        const auto count = [&characters](const ChatStreamEvent& event) {
            // Events without content add nothing to the count.
            characters += event.chunk.content ? event.chunk.content->size() : 0;
        };
        for (const QByteArray& bytes : reads)
            reader.feed(bytes, count);
        benchmark::DoNotOptimize(characters);
    }
    // Each iteration processes the whole wire, so the report is the reader's throughput.
    state.SetBytesProcessed(state.iterations() * totalBytes);
}
BENCHMARK(BM_ChatStreamReaderThroughput)->Unit(benchmark::kMillisecond);

void BM_FirstByteToFirstPiece(benchmark::State& state)
{
    QTemporaryDir home;
    SettingsStore settings(home.filePath(QStringLiteral("settings.json")));
    settings.set(Keys::OpenAIAPIHost, QStringLiteral("127.0.0.1"));
    settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-bench")); // without a key nothing is sent
    FakeOpenAIServer server;
    ServiceEnvironment environment{&settings, &Clock::system(), [] { return QStringLiteral("instructions"); },
                                   QStringLiteral("http"), server.port()};

    QElapsedTimer clock;
    clock.start();
    qint64 firstByteAt = 0;
    // The write of the first segment sets the start mark, and both marks come from the same timer.
    server.onSegmentWritten = [&](int segment) {
        if (segment == 0)
            firstByteAt = clock.nsecsElapsed();
    };
    for (auto _ : state) {
        const QByteArray firstRead = FakeOpenAIServer::head(200, "OK", "text/event-stream", true)
            + FakeOpenAIServer::chunk(FakeOpenAIServer::contentEvent(QStringLiteral("Hello")));
        // The stream stalls after its first read, so the answer never ends by itself; the turn is
        // cancelled below.
        server.enqueue({{{0, firstRead}}, FakeOpenAIServer::Ending::Stall});
        QEventLoop loop;
        qint64 pieceAt = 0;
        ChatTurn* turn = OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), environment)
                             .streamChat(QStringLiteral("abc"), [&](const QString&) {
                                 pieceAt = clock.nsecsElapsed();
                                 loop.quit();
                             });
        loop.exec();
        // Manual time is in seconds: a gap of 250,000 ns is reported as 0.00025 s.
        state.SetIterationTime(static_cast<double>(pieceAt - firstByteAt) / 1e9);
        turn->cancel();
    }
}
BENCHMARK(BM_FirstByteToFirstPiece)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The loopback server and the event loop need an application object before any benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
