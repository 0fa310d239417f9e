// The chat start's first message and a tool's template, with inputs made of placeholders and tags:
// the time must grow in step with the input (the fitted complexity is reported as N). Inputs stay
// under the rendered-text bound of 1 M characters.
#include "chat/ToolTemplates.h"
#include "fakes/FakePreferredLanguages.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

static void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// A selection of `x{selected.text}` repeated, which a message filled twice over would grow with.
static void BM_ChatStartMessage(benchmark::State& state)
{
    const QString selection = QStringLiteral("x{selected.text}").repeated(state.range(0) / 16);
    const PromptOptions options{{QStringLiteral("key"), QStringLiteral("secret")}};
    for (auto _ : state) {
        const QString message = actionPromptMessage(QStringLiteral("Fix {{selected.text}} in {selected.options.key}"),
                                                    {selection, {}, {}}, options, nullptr);
        benchmark::DoNotOptimize(message);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ChatStartMessage)->RangeMultiplier(4)->Range(16 << 10, 512 << 10)->Complexity();

// An argument made of tags, which a renderer that read values as templates would render.
static void BM_ToolTemplate(benchmark::State& state)
{
    const QString value = QStringLiteral("{{#q}}{{>q}}{{/q}}").repeated(state.range(0) / 18);
    const QString arguments = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("q"), value}}).toJson(QJsonDocument::Compact));
    const FakePreferredLanguages languages;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderToolTemplate(QStringLiteral("Looking up {{q}}"), arguments, languages));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ToolTemplate)->RangeMultiplier(4)->Range(16 << 10, 512 << 10)->Complexity();

// A template that renders until the step bound stops it, its one variable a name of N keys found in
// a context N maps deep: the time to the bound must not grow with N.
static void BM_StepBoundWithLongNames(benchmark::State& state)
{
    const int keys = int(state.range(0));
    const QString name = QStringList(keys, QStringLiteral("a")).join(QLatin1Char('.'));
    const QString templateText = QStringLiteral("{{#l}}{{#l}}{{#l}}{{%1}}{{/l}}{{/l}}{{/l}}").arg(name);
    const QString arguments = QStringLiteral(R"({"l":[%1],"a":%2"x"%3})")
                                  .arg(QStringList(160, QStringLiteral("1")).join(QLatin1Char(',')),
                                       QStringLiteral(R"({"a":)").repeated(keys - 1),
                                       QStringLiteral("}").repeated(keys - 1));
    const FakePreferredLanguages languages;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderToolTemplate(templateText, arguments, languages));
}
BENCHMARK(BM_StepBoundWithLongNames)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

// The same bound with a one-key name of N characters, found in the context: the time to the bound
// must not grow with N.
static void BM_StepBoundWithLongKey(benchmark::State& state)
{
    const QString key(state.range(0), QLatin1Char('a'));
    const QString templateText = QStringLiteral("{{#l}}{{#l}}{{#l}}{{%1}}{{/l}}{{/l}}{{/l}}").arg(key);
    const QString arguments = QStringLiteral(R"({"l":[%1],"%2":"x"})")
                                  .arg(QStringList(100, QStringLiteral("1")).join(QLatin1Char(',')), key);
    const FakePreferredLanguages languages;
    for (auto _ : state)
        benchmark::DoNotOptimize(renderToolTemplate(templateText, arguments, languages));
}
BENCHMARK(BM_StepBoundWithLongKey)->Arg(1)->Arg(100'000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
