#pragma once

#include "platform/KeyboardVocabulary.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "x11/target/X11TestPrograms.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRect>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Helpers of the end-to-end tests that drive the real program (QUILLMOTH_BINARY).

// A certificate for "localhost", made for this run only.
inline QSslConfiguration localhostTls(const QString& folder)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=localhost", "-addext",
                   "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", folder + "/key.pem", "-out",
                   folder + "/cert.pem"});
    EXPECT_TRUE(openssl.waitForFinished(30000) && openssl.exitCode() == 0)
        << openssl.readAllStandardError().toStdString();
    QFile cert(folder + "/cert.pem");
    QFile key(folder + "/key.pem");
    EXPECT_TRUE(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(cert.readAll()));
    tls.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    return tls;
}

// The area of an X window on the screen, without the window manager's frame. xwininfo, not xdotool:
// xdotool adds the frame's offsets once more to a decorated window.
inline QRect windowRect(const QString& window)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    info.waitForFinished();
    QMap<QString, int> values;
    for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
        values[line.section(u':', 0, 0).trimmed()] = line.section(u':', 1).trimmed().toInt();
    return QRect(values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"], values["Height"]);
}

inline void screenshot(const QString& name)
{
    QProcess::execute(QStringLiteral("import"),
                      {"-window", "root", QDir::temp().filePath(QStringLiteral("quillmoth-e2e-%1.png").arg(name))});
}

// Starts the real program in `process` with `environment`, on the test's X server whatever platform
// the test itself runs on.
inline void startRealProgram(QProcess& process, QProcessEnvironment environment, const QStringList& arguments = {})
{
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUILLMOTH_BINARY), arguments);
    ASSERT_TRUE(process.waitForStarted());
}

// Ends `process` with SIGTERM, and kills it when it has not ended within 5 s.
inline void stopProcess(QProcess& process)
{
    if (process.state() != QProcess::Running)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
}

// The visible windows of `process`, newest last.
inline QStringList visibleWindows(const QProcess& process)
{
    const QString found = xdotool({"search", "--onlyvisible", "--pid", QString::number(process.processId())});
    return found.isEmpty() ? QStringList() : found.split(u'\n');
}

// The real program in a settings folder of its own; pinAction() makes it a user's who is past
// onboarding, with one action pinned to the bar; useService() points it at the fake service.
class RealProgramTest : public ::testing::Test {
protected:
    QString settingsFile() const { return folder.filePath(QStringLiteral("config/QuillmothAI/settings.json")); }

    // Onboarding done, and the shortcut on a chord the test server's window manager leaves free: it
    // holds Alt+Space itself.
    void skipOnboarding()
    {
        ASSERT_TRUE(folder.isValid());
        SettingsStore settings(settingsFile());
        settings.set(Keys::hasCompletedOnboarding, true);
        settings.set(Keys::showPopupShortcut, Shortcut{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}});
    }

    void pinAction(const QString& identifier)
    {
        skipOnboarding();
        SettingsStore settings(settingsFile());
        settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-e2e"));
        settings.setStringList(PlainSettings::pinnedActions, {identifier});
    }

    // The fake service on https://localhost at `port`: any free port, so that runs side by side and
    // other users' servers never meet.
    void useService(quint16 port)
    {
        SettingsStore(settingsFile()).set(Keys::OpenAIAPIHost, QStringLiteral("localhost:%1").arg(port));
    }

    void TearDown() override { stopProcess(program); }

    // The program's environment: `environment` with the settings folder and certificate added.
    QProcessEnvironment programEnvironment(QProcessEnvironment environment) const
    {
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        // The fake service's certificate is trusted by this program only.
        environment.insert(QStringLiteral("SSL_CERT_FILE"), folder.filePath(QStringLiteral("cert.pem")));
        // Its traces too: a test may look for one in its output.
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillmoth.*.debug=true"));
        return environment;
    }

    // `environment` is the test's own by default.
    void startProgram(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        startRealProgram(program, programEnvironment(environment));
    }

    QStringList programWindows() const { return visibleWindows(program); }

    // The program's first window, once it shows one within `limitMs`; none otherwise.
    QString waitForBar(int limitMs) const
    {
        QString bar;
        (void)QTest::qWaitFor([&] { return !(bar = programWindows().value(0)).isEmpty(); }, limitMs);
        return bar;
    }

    // Drag-selects from `from` to `to` until the program shows its bar; the program is ready once a
    // selection gesture shows it, as it starts monitoring at launch. Gives the bar's window.
    QString showBar(QPoint from, QPoint to)
    {
        QString bar;
        for (int attempt = 0; attempt < 10 && bar.isEmpty(); ++attempt) {
            dragSelect(from, to);
            bar = waitForBar(2000);
            if (bar.isEmpty())
                xdotool({"mousemove", "1900", "1060"});
        }
        return bar;
    }

    // Clicks the pinned action: the bar's last button, a square at its right end.
    static void clickPinnedAction(const QString& bar)
    {
        const QRect barRect = windowRect(bar);
        const QPoint button(barRect.right() - barRect.height() / 2, barRect.center().y());
        xdotool({"mousemove", QString::number(button.x()), QString::number(button.y()), "click", "1"});
    }

    // Waits for the one window of the program that replaced `bar`.
    QString waitForPopupReplacing(const QString& bar) const
    {
        QString popup;
        (void)QTest::qWaitFor(
            [&] {
                const QStringList windows = programWindows();
                popup = windows.size() == 1 && windows[0] != bar ? windows[0] : QString();
                return !popup.isEmpty();
            },
            10000);
        return popup;
    }

    QTemporaryDir folder;
    QProcess program;
};
