// A program loads only modules of its own build. This program lies beside a Markdown module made from
// the same sources under another build's identity, as a program still running after an upgrade finds
// the new build's modules.
#include "support/QtPrinters.h" // before any test code prints a QString

#include "markdown/MarkdownConversion.h"
#include "markdown/MarkdownHtml.h"
#include "platform/ProgramBuild.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Reports whether any line of this process's /proc/self/maps contains the given name; if the file
// cannot be opened, the expectation fails and the result is false.
bool mapped(const QString& library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return QString::fromUtf8(maps.readAll()).contains(library);
}

TEST(PluginModuleBuild, ModuleOfAnotherBuildIsRefusedUnloadedAndThePartGoesWithout)
{
    // The module next to the program was built under another identity, so each Markdown call below
    // must take its fallback path.
    const QString module = QCoreApplication::applicationDirPath() + QStringLiteral("/libquillmoth_markdown.so");
    ASSERT_TRUE(QFileInfo::exists(module));
    LogCapture log;

    // The fallback HTML wraps the unchanged text in one pre-wrap paragraph, and plainText returns
    // its input as given.
    EXPECT_EQ(markdownToHtml(QStringLiteral("a **b**")),
              QStringLiteral("<p style=\"white-space: pre-wrap\">a **b**</p>"));
    EXPECT_EQ(MarkdownConversion::plainText(QStringLiteral("a **b**")), QStringLiteral("a **b**"));
    EXPECT_FALSE(mapped(module)) << "its metadata is read without loading it";
    // The Markdown library is never mapped either, since nothing loaded the module that would
    // bring it in.
    EXPECT_FALSE(mapped(QStringLiteral("libcmark-gfm")));

    const QStringList lines = log.lines().filter(QStringLiteral("libquillmoth_markdown.so"));
    // Two Markdown calls were made, yet exactly one log line may name the module, so the refusal
    // is reported once.
    ASSERT_EQ(lines.size(), 1) << log.lines().join(u'\n').toStdString();
    // The message names the fixed identity of the neighbouring module and, after it, the program's
    // own identity from programBuild.
    EXPECT_EQ(lines.first(),
              QStringLiteral("The module libquillmoth_markdown.so could not be loaded: it is of another "
                             "build (0123456789abcdef) than the program (%1); restart the program "
                             "after an upgrade")
                  .arg(programBuild()));
}

// A source tree in a temporary folder, and the identity the build script gives it.
class SourceTree {
public:
    // Writes one file of each kind the identity is tested against: the top build file, a source, a
    // CMake include and a test.
    SourceTree()
    {
        write("CMakeLists.txt", "project(x)\n");
        write("src/a/One.cpp", "int one() { return 1; }\n");
        write("cmake/Two.cmake", "set(two 2)\n");
        write("tests/Three.cpp", "int three() { return 3; }\n");
    }

    // Creates the parent folders first and truncates, so rewriting a file replaces its content. A
    // failed ASSERT here only returns from write.
    void write(const QString& file, const QByteArray& text)
    {
        const QString path = m_root.filePath(file);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    }

    // Runs the build script into `output` and gives the identity its two files hold, empty when
    // they disagree.
    QString identify(const QString& output, const QString& configuration = QStringLiteral("GNU 12 RelWithDebInfo"))
    {
        QProcess script;
        // Runs cmake in script mode (-P) on the script whose path is compiled in as
        // WRITE_PROGRAM_BUILD, passing the sources, output folder and configuration as -D
        // variables.
        script.start(QStringLiteral(CMAKE_COMMAND),
                     {QStringLiteral("-DSOURCE_DIR=") + m_root.path(), QStringLiteral("-DOUTPUT_DIR=") + output,
                      QStringLiteral("-DCONFIGURATION=") + configuration, QStringLiteral("-P"),
                      QStringLiteral(WRITE_PROGRAM_BUILD)});
        EXPECT_TRUE(script.waitForFinished(60000));
        EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        QFile json(output + QStringLiteral("/ModuleBuild.json"));
        QFile definition(output + QStringLiteral("/ProgramBuild.cpp"));
        // A missing file gives an empty identity, which the callers' checks for 16 characters then
        // reject.
        if (!json.open(QIODevice::ReadOnly) || !definition.open(QIODevice::ReadOnly))
            return QString();
        const QString build =
            QJsonDocument::fromJson(json.readAll()).object().value(QStringLiteral("build")).toString();
        // The two files agree when the generated C++ holds the JSON's "build" value inside a
        // QStringLiteral.
        const bool agree = definition.readAll().contains("QStringLiteral(\"" + build.toUtf8() + "\")");
        return agree ? build : QString();
    }

private:
    QTemporaryDir m_root;
};

TEST(PluginModuleBuild, IdentityFollowsTheProgramsSourcesAndHowTheyAreBuilt)
{
    QTemporaryDir output;
    SourceTree tree;
    const QString first = tree.identify(output.path());
    ASSERT_EQ(first.size(), 16);

    // Identified again unchanged, the files keep their time, so nothing that uses them is rebuilt.
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-60);
    for (const QString& name : {QStringLiteral("ProgramBuild.cpp"), QStringLiteral("ModuleBuild.json")}) {
        QFile file(output.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly) && file.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(tree.identify(output.path()), first);
    for (const QString& name : {QStringLiteral("ProgramBuild.cpp"), QStringLiteral("ModuleBuild.json")})
        EXPECT_EQ(QFileInfo(output.filePath(name)).lastModified(), earlier) << name.toStdString();

    // Each case applies one change to a fresh tree in a new folder and states whether its identity
    // must differ from first. The first case shows the folder path plays no part, the second that
    // tests do not either, and the last that the configuration string does.
    const struct {
        const char* change;
        std::function<void(SourceTree&)> make;
        QString configuration;
        bool differs;
    } cases[] = {
        {"the same sources elsewhere", [](SourceTree&) {}, "GNU 12 RelWithDebInfo", false},
        {"a test changed", [](SourceTree& t) { t.write("tests/Three.cpp", "int three() { return 4; }\n"); },
         "GNU 12 RelWithDebInfo", false},
        {"a source changed", [](SourceTree& t) { t.write("src/a/One.cpp", "int one() { return 2; }\n"); },
         "GNU 12 RelWithDebInfo", true},
        {"a source added", [](SourceTree& t) { t.write("src/b/Four.h", ""); }, "GNU 12 RelWithDebInfo", true},
        {"a build file changed", [](SourceTree& t) { t.write("cmake/Two.cmake", "set(two 3)\n"); },
         "GNU 12 RelWithDebInfo", true},
        {"the top build file changed", [](SourceTree& t) { t.write("CMakeLists.txt", "project(y)\n"); },
         "GNU 12 RelWithDebInfo", true},
        {"another compiler", [](SourceTree&) {}, "Clang 16 RelWithDebInfo", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        SourceTree other;
        c.make(other);
        QTemporaryDir otherOutput;
        const QString build = other.identify(otherOutput.path(), c.configuration);
        // Every identity is 16 characters long, so an empty result from disagreeing files fails
        // here rather than passing as different.
        ASSERT_EQ(build.size(), 16);
        EXPECT_EQ(build != first, c.differs) << build.toStdString() << " / " << first.toStdString();
    }
}

} // namespace
