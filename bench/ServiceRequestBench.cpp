// What a request over TLS costs the GUI thread, and what reading the certificate authorities costs
// the thread that reads them. The service is Python's ssl module in a process of its own, so that the
// GUI thread's time is the client's alone.
#include "ThreadTime.h"
#include "ai/ServiceEnvironment.h"
#include "ai/network/CertificateTrust.h"
#include "ai/network/OpenAIPrompt.h"
#include "fakes/FakeOpenAIServer.h"
#include "platform/Clock.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const QString kData = QStringLiteral(AI_TEST_DATA);

struct Spent {
    double guiThread = 0; // seconds of the GUI thread's time
    double wall = 0;      // seconds from the request to the end of the answer
};

// One chat turn to the service.
Spent chatTurn(const ServiceEnvironment& environment)
{
    QElapsedTimer wall;
    wall.start();
    const double start = threadMilliseconds();
    QEventLoop loop;
    ChatTurn* turn = OpenAIPrompt(QStringLiteral("{selected.text}"), QStringLiteral("gpt-4o"), environment)
                         .streamChat(QStringLiteral("abc"), [](const QString&) {});
    QObject::connect(turn, &ChatTurn::ended, &loop, [&loop](ChatTurn::Outcome outcome, const QString& error) {
        if (outcome != ChatTurn::Outcome::Completed)
            qFatal("the turn failed: %s", qPrintable(error));
        loop.quit();
    });
    loop.exec();
    return {(threadMilliseconds() - start) / 1e3, static_cast<double>(wall.nsecsElapsed()) / 1e9};
}

// The first turn of the process waits for the trust, read on a thread of its own; the next ones find
// it read. Each process has one first turn: run the benchmark several times for its median.
void BM_TlsChatTurnOnTheGuiThread(benchmark::State& state)
{
    QTemporaryDir folder;
    QFile answer(folder.filePath(QStringLiteral("answer")));
    answer.open(QIODevice::WriteOnly);
    answer.write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n" + FakeOpenAIServer::roleEvent()
                 + FakeOpenAIServer::contentEvent(QStringLiteral("Hello")) + FakeOpenAIServer::finishEvent()
                 + FakeOpenAIServer::doneEvent());
    answer.close();
    QProcess server;
    server.start(QStringLiteral("python3"),
                 {QStringLiteral(CLOSE_NOTIFY_SERVER), kData + "/localhost-cert.pem", kData + "/localhost-key.pem",
                  answer.fileName()});
    if (!server.waitForReadyRead(10000))
        qFatal("no server");
    qputenv("SSL_CERT_FILE", QFile::encodeName(kData + "/localhost-cert.pem"));

    SettingsStore settings(folder.filePath(QStringLiteral("settings.json")));
    settings.set(Keys::OpenAIAPIHost, QStringLiteral("localhost"));
    settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-bench"));
    const ServiceEnvironment environment{&settings, &Clock::system(), [] { return QStringLiteral("instructions"); },
                                         QStringLiteral("https"), server.readLine().trimmed().toInt()};

    static const Spent first = chatTurn(environment);
    state.counters["first_turn_gui_thread_ms"] = first.guiThread * 1e3;
    state.counters["first_turn_wall_ms"] = first.wall * 1e3;
    for (auto _ : state)
        state.SetIterationTime(chatTurn(environment).guiThread);
    server.closeWriteChannel();
    server.waitForFinished(5000);
}
BENCHMARK(BM_TlsChatTurnOnTheGuiThread)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

// The system's bundle alone (0), or with every file of the system's certificate folder named by
// SSL_CERT_DIR as well (1).
void BM_ReadCertificateAuthorities(benchmark::State& state)
{
    if (state.range(0) == 1)
        qputenv("SSL_CERT_DIR", "/etc/ssl/certs");
    for (auto _ : state)
        benchmark::DoNotOptimize(readCertificateAuthorities());
    qunsetenv("SSL_CERT_DIR");
}
BENCHMARK(BM_ReadCertificateAuthorities)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
