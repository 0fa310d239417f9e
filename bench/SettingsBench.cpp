#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

static void BM_ReadTypedSetting(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    store.set(Keys::OpenAITranslationModel, QStringLiteral("gpt-4o"));
    for (auto _ : state)
        benchmark::DoNotOptimize(store.get(Keys::OpenAITranslationModel));
}
BENCHMARK(BM_ReadTypedSetting);

// A change of a setting, which writes the file: the time the caller waits, the syncs included.
static void BM_WriteSetting(benchmark::State& state)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("settings.json")));
    bool on = false;
    for (auto _ : state)
        store.set(Keys::showOnSelection, on = !on);
}
BENCHMARK(BM_WriteSetting)->Unit(benchmark::kMicrosecond);

namespace {
// The number of saves an editor makes while the program writes without pause.
constexpr int kEditorSaves = 400;

// Saves `text` in two steps, as nano does: the file truncated, then written in two pieces with short
// pauses of varied length in between, so that they fall at every moment of the program's writes.
void saveInTwoSteps(const QString& path, const QByteArray& text, int save)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0)
        return;
    const size_t half = size_t(text.size()) / 2;
    ::usleep(save % 3 == 0 ? 0 : 200);
    benchmark::DoNotOptimize(::write(fd, text.constData(), half));
    ::usleep(save % 2 == 0 ? 0 : 200);
    benchmark::DoNotOptimize(::write(fd, text.constData() + half, size_t(text.size()) - half));
    ::close(fd);
}
} // namespace

// An editor saving the settings file by hand while the program writes a change after another: the
// "lost" counter is the saves the file does not hold a moment later, out of "saves"; it must be 0.
static void BM_EditorSavesDuringWrites(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.json"));
        QFile seed(path);
        seed.open(QIODevice::WriteOnly);
        seed.write(R"({"OpenAIVoice": "v0"})");
        seed.close();
        SettingsStore store(path);
        std::atomic<bool> done{false};
        std::atomic<int> lost{0};
        QThread* editor = QThread::create([&] {
            for (int save = 1; save <= kEditorSaves; ++save) {
                const QString voice = QStringLiteral("v%1").arg(save);
                const QJsonObject edit{{QStringLiteral("OpenAIVoice"), voice},
                                       {QStringLiteral("pad"), QString(200, QLatin1Char('x'))}};
                saveInTwoSteps(path, QJsonDocument(edit).toJson(QJsonDocument::Compact), save);
                ::usleep(3000);
                QFile now(path);
                now.open(QIODevice::ReadOnly);
                if (QJsonDocument::fromJson(now.readAll()).object().value(QStringLiteral("OpenAIVoice")) != voice)
                    ++lost;
            }
            done = true;
        });
        editor->start();
        int writes = 0;
        while (!done) {
            store.set(Keys::OpenAITTSSpeed, 1.0 + (++writes % 10) / 10.0);
            QCoreApplication::processEvents();
        }
        editor->wait();
        delete editor;
        state.counters["saves"] = kEditorSaves;
        state.counters["lost"] = lost.load();
        state.counters["writes"] = writes;
    }
}
BENCHMARK(BM_EditorSavesDuringWrites)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
