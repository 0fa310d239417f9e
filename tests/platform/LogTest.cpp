// Log lines keep their text and go under the category of the subsystem that writes them.
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<QString, QString>> g_lines; // category, text

void keepLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    g_lines.emplace_back(QString::fromLatin1(context.category), message);
}

// Keeps the lines written while it lives, with their categories, and the rules it was given.
class KeptLines {
public:
    explicit KeptLines(const QString& rules)
    {
        g_lines.clear();
        QLoggingCategory::setFilterRules(rules);
        m_previous = qInstallMessageHandler(keepLine);
    }
    ~KeptLines()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    const std::vector<std::pair<QString, QString>>& lines() const { return g_lines; }

private:
    QtMessageHandler m_previous = nullptr;
};

// Makes Paths refuse the runtime folder, a plain file, and log that it does.
void refuseTheRuntimeFolder()
{
    QTemporaryFile notAFolder;
    ASSERT_TRUE(notAFolder.open());
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", notAFolder.fileName().toLocal8Bit());
    Paths::temporaryDirectory();
    qputenv("XDG_RUNTIME_DIR", previous);
}

} // namespace

TEST(Log, ACategoryPerSourceFolder)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"/home/dev/quillmoth/src/capture/SelectionCapture.cpp", "quillmoth.capture"},
        {"/home/dev/quillmoth/src/platform/x11/X11Clipboard.cpp", "quillmoth.platform.x11"},
        {"src/app/main/main.cpp", "quillmoth.app.main"},
        {"/srv/src/build/src/events/EventManager.cpp", "quillmoth.events"},
        {"/home/dev/quillmoth/tests/capture/SelectionCaptureTest.cpp", "quillmoth"},
        {"", "quillmoth"},
    };
    for (const auto& [path, name] : cases)
        EXPECT_STREQ(subsystemLogCategory(path).categoryName(), name) << path;
    EXPECT_EQ(&subsystemLogCategory("/a/src/ai/ChatTurn.cpp"), &subsystemLogCategory("/b/src/ai/SpeechService.cpp"));
}

TEST(Log, ALineKeepsItsTextUnderItsSubsystemsCategory)
{
    const KeptLines kept{QString()};
    refuseTheRuntimeFolder();
    logInfo(QStringLiteral("a line of the tests"));
    ASSERT_EQ(kept.lines().size(), 2u);
    EXPECT_EQ(kept.lines()[0].first, QStringLiteral("quillmoth.platform"));
    EXPECT_TRUE(kept.lines()[0].second.startsWith(QStringLiteral("Not using XDG_RUNTIME_DIR ")));
    EXPECT_EQ(kept.lines()[1], std::make_pair(QStringLiteral("quillmoth"), QStringLiteral("a line of the tests")));
}

TEST(Log, RulesSilenceOneSubsystem)
{
    const KeptLines kept{QStringLiteral("quillmoth.platform.warning=false")};
    refuseTheRuntimeFolder();
    logInfo(QStringLiteral("still written"));
    ASSERT_EQ(kept.lines().size(), 1u);
    EXPECT_EQ(kept.lines()[0].second, QStringLiteral("still written"));
}

// Each level reaches the handler as Qt's message type of that level; debug lines only when a rule
// turns them on for the subsystem.
TEST(Log, EachLevelIsItsOwnAndDebugIsOffUntilTurnedOn)
{
    static std::vector<QtMsgType> types;
    const auto keepType = [](QtMsgType type, const QMessageLogContext&, const QString&) { types.push_back(type); };
    const auto writeEveryLevel = [&](const QString& rules) {
        types.clear();
        QLoggingCategory::setFilterRules(rules);
        const QtMessageHandler previous = qInstallMessageHandler(keepType);
        logDebug(QStringLiteral("a trace"));
        logInfo(QStringLiteral("for the user"));
        logWarning(QStringLiteral("a fault survived"));
        logCritical(QStringLiteral("a fault not survived"));
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        return types;
    };
    EXPECT_EQ(writeEveryLevel(QString()), (std::vector<QtMsgType>{QtInfoMsg, QtWarningMsg, QtCriticalMsg}));
    EXPECT_EQ(writeEveryLevel(QStringLiteral("quillmoth.debug=true")),
              (std::vector<QtMsgType>{QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}));
    EXPECT_EQ(writeEveryLevel(QStringLiteral("quillmoth.other.debug=true\nquillmoth.warning=false")),
              (std::vector<QtMsgType>{QtInfoMsg, QtCriticalMsg}));
}

TEST(Log, TheProgramWritesItsLinesAsTheyWereAndOthersAsQtDoes)
{
    for (const QString& rules : {QString(), QStringLiteral("quillmoth.info=false")}) {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_MESSAGE_PATTERN"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(LOG_PROBE));
        ASSERT_TRUE(probe.waitForFinished(10000));
        const QByteArray expected = rules.isEmpty()
            ? QByteArray("Couldn't restore the clipboard\nqt.probe: a message of Qt's\n")
            : QByteArray("qt.probe: a message of Qt's\n");
        EXPECT_EQ(probe.readAllStandardError(), expected) << rules.toStdString();
    }
}
