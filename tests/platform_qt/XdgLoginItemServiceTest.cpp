/*
 * Exercises XdgLoginItemService against a private XDG_CONFIG_HOME: registering writes an autostart
 * desktop entry, unregistering removes it, and isEnabled reads it back. Entries are read with
 * GLib's key-file and shell-argument parsers, so quoting is judged the way a desktop reads it
 * rather than by comparing text. Failures are provoked without permission bits, by putting a file
 * where a folder is expected or a folder where a file is. A child process run under a file-size
 * limit shows that a write cut short leaves the earlier entry whole.
 */
#include "platform/qt/XdgLoginItemService.h"

#include "support/FileSizeLimit.h"
#include "support/QtPrinters.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <glib.h>

namespace {

// The autostart folder under a private XDG_CONFIG_HOME, restored afterwards.
class XdgLoginItem : public ::testing::Test {
protected:
    // qgetenv gives an empty array when the variable is unset, so in that case the destructor sets
    // it to an empty value instead of unsetting it.
    XdgLoginItem()
        : m_saved(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", home.path(QStringLiteral("config")).toUtf8());
    }
    ~XdgLoginItem() override { qputenv("XDG_CONFIG_HOME", m_saved); }

    // The path the service is expected to report and write, under the private config folder.
    QString entryPath() const { return home.path(QStringLiteral("config/autostart/quillmothai.desktop")); }

    void writeEntry(const QByteArray& contents) const
    {
        // QFile does not create missing parent folders, so the autostart folder is made first; a
        // failed ASSERT returns from this helper only, not from the calling test.
        QDir().mkpath(QFileInfo(entryPath()).path());
        QFile file(entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    TempHome home;

private:
    QByteArray m_saved;
};

// The entry as a desktop-file reader sees it: its keys, and its command line split into arguments.
struct ParsedEntry {
    // True only when the file loaded and its Exec value split into arguments.
    bool parsed = false;
    QString type, name, gnomeEnabled;
    QStringList exec;
};

ParsedEntry parseEntry(const QString& path)
{
    ParsedEntry entry;
    GKeyFile* file = g_key_file_new();
    if (g_key_file_load_from_file(file, QFile::encodeName(path).constData(), G_KEY_FILE_NONE, nullptr)) {
        // A missing key gives a null pointer, which becomes an empty QString, and g_free accepts
        // null.
        const auto text = [file](const char* key) {
            gchar* value = g_key_file_get_string(file, "Desktop Entry", key, nullptr);
            const QString result = QString::fromUtf8(value);
            g_free(value);
            return result;
        };
        entry.type = text("Type");
        entry.name = text("Name");
        entry.gnomeEnabled = text("X-GNOME-Autostart-enabled");
        gint argc = 0;
        gchar** argv = nullptr;
        // g_shell_parse_argv fails on an empty string, so an entry without Exec leaves parsed
        // false.
        if (g_shell_parse_argv(text("Exec").toUtf8().constData(), &argc, &argv, nullptr)) {
            entry.parsed = true;
            for (int i = 0; i < argc; ++i)
                entry.exec.append(QString::fromUtf8(argv[i]).replace(QStringLiteral("%%"), QStringLiteral("%")));
            g_strfreev(argv);
        }
    }
    g_key_file_free(file);
    return entry;
}

TEST_F(XdgLoginItem, RegisterWritesAnEntryThatStartsTheRunningProgram)
{
    XdgLoginItemService service;
    EXPECT_EQ(service.entryPath(), entryPath());
    EXPECT_FALSE(service.isEnabled());
    // Unregistering with no entry on disk must report success rather than a failure description.
    EXPECT_EQ(service.unregisterLoginItem(), std::nullopt) << "an absent entry is already unregistered";

    EXPECT_EQ(service.registerLoginItem(), std::nullopt);
    EXPECT_TRUE(service.isEnabled());
    const ParsedEntry entry = parseEntry(entryPath());
    ASSERT_TRUE(entry.parsed);
    EXPECT_EQ(entry.type, QStringLiteral("Application"));
    EXPECT_EQ(entry.name, QStringLiteral("QuillmothAI"));
    EXPECT_EQ(entry.gnomeEnabled, QStringLiteral("true"));
    // Exactly one argument: the absolute path of the running test program, with no extra options.
    EXPECT_EQ(entry.exec, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_TRUE(QFileInfo(entry.exec.value(0)).isAbsolute());

    EXPECT_EQ(service.registerLoginItem(), std::nullopt) << "registering twice is no failure";
    EXPECT_EQ(service.unregisterLoginItem(), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(entryPath()));
    EXPECT_FALSE(service.isEnabled());
}

TEST_F(XdgLoginItem, ExecQuotesEveryCharacterAShellOrTheDesktopWouldTake)
{
    // A space, a dollar sign, double quotes, backticks, a backslash and a percent sign, each of
    // which must survive shell splitting and field-code expansion to come back as the same single
    // argument.
    const QString program = QStringLiteral("/opt/Quill moth/$HOME \"q\" `x` back\\slash 100%/quillmothai");
    XdgLoginItemService service(program);
    ASSERT_EQ(service.registerLoginItem(), std::nullopt);
    const ParsedEntry entry = parseEntry(entryPath());
    ASSERT_TRUE(entry.parsed);
    EXPECT_EQ(entry.exec, QStringList{program});
}

TEST_F(XdgLoginItem, AnEntryTheDesktopWasToldToSkipIsNotEnabled)
{
    struct Case {
        const char* contents;
        bool enabled;
    };
    // Hidden=true and X-GNOME-Autostart-enabled=false disable the entry, the latter also with
    // spaces around the equals sign. Hidden=true under another group, such as a desktop action,
    // does not count.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=x\n", true},
        {"[Desktop Entry]\nType=Application\nHidden=true\nExec=x\n", false},
        {"[Desktop Entry]\nType=Application\nHidden=false\nExec=x\n", true},
        {"[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nType=Application\nX-GNOME-Autostart-enabled = false\n", false},
        {"[Desktop Entry]\nType=Application\n[Desktop Action quit]\nHidden=true\n", true},
    };
    XdgLoginItemService service;
    for (const Case& c : cases) {
        // Opening for writing truncates, so each case replaces the previous contents entirely.
        writeEntry(c.contents);
        EXPECT_EQ(service.isEnabled(), c.enabled) << c.contents;
    }
    // Registering again enables it.
    EXPECT_EQ(service.registerLoginItem(), std::nullopt);
    // Registering overwrites the last case's entry, which had been read as enabled, so the service
    // must not skip the write just because an entry is already there.
    EXPECT_TRUE(service.isEnabled());
}

TEST_F(XdgLoginItem, FailuresGiveTheirDescription)
{
    // A file where the autostart folder belongs: no permission bits involved, so it holds for root.
    QDir().mkpath(home.path(QStringLiteral("config")));
    // A plain file at the autostart folder's path makes creating the folder fail.
    QFile blocker(home.path(QStringLiteral("config/autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgLoginItemService service;
    const std::optional<QString> failure = service.registerLoginItem();
    ASSERT_TRUE(failure);
    // The description names the path that could not be used, so the user can find it.
    EXPECT_TRUE(failure->contains(home.path(QStringLiteral("config/autostart")))) << failure->toStdString();
    EXPECT_FALSE(service.isEnabled());

    // An entry that cannot be removed.
    ASSERT_TRUE(QFile::remove(home.path(QStringLiteral("config/autostart"))));
    // A folder, holding a child, now sits at the entry's path, so removing it as a file fails.
    QDir().mkpath(entryPath() + QStringLiteral("/inside"));
    const std::optional<QString> removal = service.unregisterLoginItem();
    ASSERT_TRUE(removal);
    EXPECT_TRUE(removal->contains(entryPath())) << removal->toStdString();
}

// A disk that runs out while the entry is written leaves the entry that was there, whole.
TEST_F(XdgLoginItem, AWriteThatRunsOutOfSpaceKeepsThePreviousEntry)
{
    const QByteArray handMade = "[Desktop Entry]\nType=Application\nName=QuillmothAI\nExec=quillmothai --old\n";
    writeEntry(handMade);
    QProcess probe;
    // The child runs under the limit set by limitChildFileSize, which the expectations below rely
    // on to make the write fail partway.
    limitChildFileSize(probe, 16);
    // The probe inherits this process's environment, including the private XDG_CONFIG_HOME set by
    // the fixture.
    probe.start(QStringLiteral(LOGIN_ITEM_PROBE));
    ASSERT_TRUE(probe.waitForFinished(10000));
    const QString failure = QString::fromUtf8(probe.readAllStandardOutput());
    const QString log = QString::fromUtf8(probe.readAllStandardError());
    // Exit code 1 with the failure description on standard output, and the same failure logged
    // exactly once on standard error.
    EXPECT_EQ(probe.exitCode(), 1);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Cannot write ") + entryPath() + QStringLiteral(": ")))
        << failure.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Cannot write ") + entryPath()), 1) << log.toStdString();

    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    // The hand-made entry is intact, and it is the only file left in the folder, so a cut-short
    // write leaves no partial or temporary file behind.
    EXPECT_EQ(entry.readAll(), handMade);
    EXPECT_EQ(QDir(QFileInfo(entryPath()).path()).entryList(QDir::Files), QStringList{"quillmothai.desktop"});
}

} // namespace
