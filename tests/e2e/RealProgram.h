#pragma once

#include "platform/KeyboardVocabulary.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "x11/target/X11TestPrograms.h"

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

// The frame-less area of an X window on the screen.
inline QRect windowRect(const QString& window)
{
    const QStringList lines = xdotool({"getwindowgeometry", "--shell", window}).split(u'\n');
    QMap<QString, int> values;
    for (const QString& line : lines)
        values[line.section(u'=', 0, 0)] = line.section(u'=', 1).toInt();
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

inline void screenshot(const QString& name)
{
    QProcess::execute(QStringLiteral("import"),
                      {"-window", "root", QStringLiteral("/tmp/quillmoth-e2e-%1.png").arg(name)});
}

// The real program in a settings folder of its own, onboarding done, with the fake service on
// https://localhost and one action pinned to the bar.
class RealProgramTest : public ::testing::Test {
protected:
    void pinAction(const QString& identifier)
    {
        ASSERT_TRUE(folder.isValid());
        SettingsStore settings(folder.filePath(QStringLiteral("config/QuillmothAI/settings.json")));
        settings.set(Keys::hasCompletedOnboarding, true);
        // The window manager of the test server holds Alt+Space itself.
        settings.set(Keys::showPopupShortcut, Shortcut{38, ModifierFlag::Command | ModifierFlag::Option, {}, {}});
        settings.set(Keys::OpenAIAPIHost, QStringLiteral("localhost"));
        settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-e2e"));
        settings.setStringList(PlainSettings::pinnedActions, {identifier});
    }

    void TearDown() override
    {
        if (program.state() == QProcess::Running) {
            program.terminate();
            if (!program.waitForFinished(5000))
                program.kill();
        }
    }

    // `environment` is the test's own, with the program's settings folder and certificate added.
    void startProgram(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        // The fake service's certificate is trusted by this program only.
        environment.insert(QStringLiteral("SSL_CERT_FILE"), folder.filePath(QStringLiteral("cert.pem")));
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

    // Drag-selects from `from` to `to` until the program shows its bar; the program is ready once a
    // selection gesture shows it, as it starts monitoring at launch. Gives the bar's window.
    QString showBar(QPoint from, QPoint to)
    {
        QString bar;
        for (int attempt = 0; attempt < 10 && bar.isEmpty(); ++attempt) {
            dragSelect(from, to);
            (void)QTest::qWaitFor([&] { return !programWindows().isEmpty(); }, 2000);
            bar = programWindows().value(0);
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
    QString waitForPopupReplacing(const QString& bar)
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
