// The parts the program loads on first use, through the same loaders as the program: none of their
// libraries is mapped before the first use, which loads the module and does the work. Qt Multimedia
// maps Kerberos too, as libcurl does: the network part comes before the audio.
#include "ai/ServiceEnvironment.h"
#include "ai/ServiceRequests.h"
#include "audio/AudioEngine.h"
#include "audio/Mp3Fixture.h"
#include "audio/WaveformPeaks.h"
#include "markdown/MarkdownConversion.h"
#include "markdown/MarkdownHtml.h"
#include "markdown/MarkdownPlugin.h"
#include "platform/PluginModule.h"
#include "platform/ProgramBuild.h"
#include "shared/CodeHighlightEngine.h"
#include "shared/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Same check as a byte search over the raw map, with no conversion to text.
bool mapped(const char* library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains(library);
}

// All parts run in one process in array order, so each part's libraries must still be unmapped
// after every earlier part's use.
TEST(PluginModules, EachPartMapsItsLibrariesOnItsFirstUse)
{
    QTemporaryDir folder;
    const struct {
        const char* part;
        std::vector<const char*> libraries;
        std::function<void()> use;
    } parts[] = {
        {"Markdown",
         {"libcmark-gfm"},
         [] {
             // The loaded module renders real Markdown. Its plainText drops emphasis markers but
             // keeps list markers, and commonMark rewrites '_' emphasis as '*'.
             EXPECT_EQ(markdownToHtml(QStringLiteral("a **b**")), QStringLiteral("<p>a <strong>b</strong></p>"));
             EXPECT_EQ(MarkdownConversion::plainText(QStringLiteral("a **b**\n\n- c")), QStringLiteral("a b\n\n- c"));
             EXPECT_EQ(MarkdownConversion::commonMark(QStringLiteral("_a_")), QStringLiteral("*a*"));
         }},
        {"code highlighting",
         {"libsource-highlight", "libboost_regex"},
         [] {
             // create and highlight may both yield null. A highlighted result keeps the source
             // text unchanged in its plain text.
             const auto engine = CodeHighlightEngine::create();
             ASSERT_TRUE(engine);
             EXPECT_TRUE(engine->supportedLanguages().contains(QStringLiteral("python")));
             const auto coloured = engine->highlight(QStringLiteral("def f(): pass"), QStringLiteral("python"));
             ASSERT_TRUE(coloured);
             EXPECT_EQ(coloured->toPlainText(), QStringLiteral("def f(): pass"));
         }},
        {"network",
         {"libcurl", "libssl", "libgssapi_krb5"},
         [&folder] {
             // Without a key nothing is sent: the module still answers, on a later turn.
             SettingsStore settings(folder.filePath(QStringLiteral("settings.json")));
             ServiceEnvironment environment;
             environment.settings = &settings;
             std::optional<SpeechAudio> answer;
             // The callback must not run inside the call. qWaitFor runs the event loop until it
             // fires or the default timeout passes.
             requestSpeechAudio(environment, QStringLiteral("Hello"), QStringLiteral("alloy"), 1.0,
                                [&answer](const SpeechAudio& result) { answer = result; });
             EXPECT_FALSE(answer) << "answered before the next turn";
             EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }));
             EXPECT_FALSE(answer && answer->audio) << "no audio without a key";
             EXPECT_TRUE(answer && answer->failure.startsWith(QStringLiteral("No API key is set.")));
         }},
        {"audio",
         {"libQt6Multimedia", "libmpg123"},
         [&folder] {
             // A one-second tone must report a duration of exactly 1.0 and give 8 peaks, the
             // loudest at full scale 1.0.
             const QString tone = makeToneMp3(folder.path(), QStringLiteral("tone.mp3"), 1.0);
             QString error;
             const auto engine = openAudioEngine(tone, &error);
             ASSERT_TRUE(engine) << error.toStdString();
             EXPECT_DOUBLE_EQ(engine->duration(), 1.0);
             const std::vector<float> peaks = readWaveformPeaks(tone, 8);
             ASSERT_EQ(peaks.size(), 8u);
             EXPECT_FLOAT_EQ(*std::max_element(peaks.begin(), peaks.end()), 1.0f);
         }},
    };
    // For each part the libraries are checked as unmapped, the part is used, and the same
    // libraries must then be mapped.
    for (const auto& [part, libraries, use] : parts) {
        SCOPED_TRACE(part);
        for (const char* library : libraries)
            EXPECT_FALSE(mapped(library)) << library << " before the first use";
        use();
        for (const char* library : libraries)
            EXPECT_TRUE(mapped(library)) << library << " after the first use";
    }
}

TEST(PluginModules, ModuleThatCannotBeLoadedIsTriedOnceAndNamed)
{
    // No file of this name exists, so loading must fail.
    const QString file = QStringLiteral("libquillmoth_none.so");
    // The resolved path lies under the program's folder whichever location is chosen.
    EXPECT_TRUE(PluginModule::path(file).startsWith(QCoreApplication::applicationDirPath() + QLatin1Char('/')));
    EXPECT_TRUE(PluginModule::path(file).endsWith(QStringLiteral("/quillmothai/") + file))
        << "the installed folder, since none lies beside the program";

    LogCapture log;
    PluginModule module(file, programBuild());
    // Asking twice must still log only one line naming the file, so a failed load is remembered
    // rather than tried again.
    EXPECT_EQ(module.instance<MarkdownPlugin>(), nullptr);
    EXPECT_EQ(module.instance<MarkdownPlugin>(), nullptr);
    EXPECT_EQ(log.lines().filter(file).size(), 1) << log.lines().join(u'\n').toStdString();
}

} // namespace
