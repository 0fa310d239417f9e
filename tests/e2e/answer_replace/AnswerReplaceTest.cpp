// The real program, from a selection to its replacement: the bar's AI action streams the answer of
// the fake service (over https on its standard port) into the pop-up, and "Replace selected text"
// puts it into the target in place of the selection.
#include "fakes/FakeOpenAIServer.h"
#include "platform/KeyboardVocabulary.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "x11/target/X11TestPrograms.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRect>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A certificate for "localhost", made for this run only.
QSslConfiguration localhostTls(const QString& folder)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost", "-addext",
                   "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem"});
    EXPECT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0) << openssl.readAllStandardError().toStdString();
    QFile cert(folder + "/cert.pem");
    QFile key(folder + "/key.pem");
    EXPECT_TRUE(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(cert.readAll()));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

// The frame-less area of an X window on the screen.
QRect windowRect(const QString& window)
{
    const QStringList lines = xdotool({"getwindowgeometry", "--shell", window}).split(u'\n');
    QMap<QString, int> values;
    for (const QString& line : lines)
        values[line.section(u'=', 0, 0)] = line.section(u'=', 1).toInt();
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

void screenshot(const QString& name)
{
    QProcess::execute(QStringLiteral("import"), {"-window", "root", QStringLiteral("/tmp/quillmoth-e2e-%1.png").arg(name)});
}

class AnswerReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        SettingsStore settings(folder.filePath(QStringLiteral("config/QuillmothAI/settings.json")));
        settings.set(Keys::hasCompletedOnboarding, true);
        // The window manager of the test server holds Alt+Space itself.
        settings.set(Keys::showPopupShortcut, Shortcut{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}});
        settings.set(Keys::OpenAIAPIHost, QStringLiteral("localhost"));
        settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-e2e"));
        settings.setStringList(PlainSettings::pinnedActions, {QStringLiteral("quillmothai.action.fixspellingandgrammar")});
    }

    void TearDown() override
    {
        if (program.state() == QProcess::Running) {
            program.terminate();
            if (!program.waitForFinished(5000))
                program.kill();
        }
    }

    void startProgram()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        // The fake service's certificate is trusted by this program only.
        environment.insert(QStringLiteral("SSL_CERT_FILE"), folder.filePath(QStringLiteral("cert.pem")));
        environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(QUILLMOTH_BINARY));
        ASSERT_TRUE(program.waitForStarted());
    }

    // The visible windows of the program, newest last.
    QStringList programWindows()
    {
        const QString found = xdotool({"search", "--onlyvisible", "--pid", QString::number(program.processId())});
        return found.isEmpty() ? QStringList() : found.split(u'\n');
    }

    QTemporaryDir folder;
    QProcess program;
};

TEST_F(AnswerReplaceTest, FixSpellingStreamsTheAnswerAndReplacesTheSelection)
{
    const QSslConfiguration tls = localhostTls(folder.path());
    FakeOpenAIServer service(tls, 443);
    ASSERT_EQ(service.port(), 443) << "the fake service needs the https port (run as root)";
    // Streamed slowly enough to be seen arriving.
    FakeOpenAIServer::Answer answer = FakeOpenAIServer::chatAnswer({"This sentence ", "has no ", "errors."});
    for (FakeOpenAIServer::Segment& segment : answer.segments)
        segment.delayMs = 150;
    service.enqueue(answer);
    startProgram();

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

    // The program is ready once a selection gesture shows its bar: it starts monitoring at launch.
    QString bar;
    for (int attempt = 0; attempt < 10 && bar.isEmpty(); ++attempt) {
        dragSelect(target.point(start), target.point(start + int(sentence.size())));
        (void)QTest::qWaitFor([&] { return !programWindows().isEmpty(); }, 2000);
        bar = programWindows().value(0);
        if (bar.isEmpty())
            xdotool({"mousemove", "1900", "1060"});
    }
    ASSERT_FALSE(bar.isEmpty()) << "no bar";
    ASSERT_EQ(target.selectedText(), sentence);
    QTest::qWait(500);
    screenshot(QStringLiteral("answer-bar"));
    // The pinned action is the bar's last button, a square at its right end.
    const QRect barRect = windowRect(bar);
    const QPoint fixButton(barRect.right() - barRect.height() / 2, barRect.center().y());
    xdotool({"mousemove", QString::number(fixButton.x()), QString::number(fixButton.y()), "click", "1"});

    QString popup;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList windows = programWindows();
        popup = windows.size() == 1 && windows[0] != bar ? windows[0] : QString();
        return !popup.isEmpty();
    }, 10000)) << "no pop-up";
    ASSERT_TRUE(service.waitForRequests(1, 10000));
    const QJsonObject request = service.requests()[0].json();
    EXPECT_EQ(service.requests()[0].path, QByteArrayLiteral("/v1/chat/completions"));
    EXPECT_EQ(service.requests()[0].header("authorization"), QByteArrayLiteral("Bearer sk-e2e"));
    EXPECT_EQ(request["model"].toString(), QStringLiteral("gpt-4o"));
    EXPECT_TRUE(request["stream"].toBool());
    const QJsonArray messages = request["messages"].toArray();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0]["role"].toString(), QStringLiteral("developer"));
    EXPECT_TRUE(messages[0]["content"].toString().contains(QStringLiteral("You are an intelligent assistant named QuillmothAI")));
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
