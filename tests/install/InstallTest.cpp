// The installed program can be found by the desktop: its desktop entry, with the actions that reach a
// running instance, under the id of our own identity, and its icon.
#include "base/BuildInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The keys of each group of a desktop file.
QMap<QString, QMap<QString, QString>> desktopGroups(const QString& path)
{
    // A failed open is only recorded, so the parse still runs on whatever readAll gives and every
    // later lookup then yields an empty string rather than stopping the test here.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QMap<QString, QMap<QString, QString>> groups;
    QString group;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // A header such as "[Desktop Entry]" loses its first and last characters and becomes the
        // current group. Lines before any header land under the empty group name.
        if (line.startsWith(u'['))
            group = line.mid(1, line.size() - 2);
        else if (line.contains(u'=') && !line.startsWith(u'#'))
            groups[group][line.section(u'=', 0, 0)] = line.section(u'=', 1);
    }
    return groups;
}

TEST(Install, ProgramDesktopEntryAndIconInTheStandardPlaces)
{
    // The temporary prefix is removed when the test ends, so each run installs into an empty tree.
    QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(CMAKE_COMMAND),
                  {"--install", QStringLiteral(QUILLMOTH_BUILD_DIR), "--prefix", prefix.path()});
    // The timeout is 120000 ms, two minutes. waitForFinished returns false if the install has not
    // ended by then.
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString program = prefix.filePath(QStringLiteral("bin/quillmothai"));
    EXPECT_TRUE(QFileInfo(program).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(prefix.filePath(QStringLiteral("bin/app_tests")))) << "no test program";
    // The macro holds paths relative to the prefix, separated by commas, and each one must exist
    // after the install.
    for (const QString& module : QStringLiteral(QUILLMOTH_INSTALLED_MODULES).split(u','))
        EXPECT_TRUE(QFileInfo::exists(prefix.filePath(module)))
            << module.toStdString() << ": where the program looks for its modules once installed";

    // The entry's file name is the application id, so an id "a.b" must give
    // share/applications/a.b.desktop.
    const QString entry = prefix.filePath(
        QStringLiteral("share/applications/%1.desktop").arg(BuildInfo::applicationId()));
    ASSERT_TRUE(QFileInfo::exists(entry)) << "named as the login item and our identity name it";
    // Validation runs only where desktop-file-validate is on the PATH; elsewhere this block is
    // skipped.
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {entry});
        ASSERT_TRUE(validate.waitForFinished(30000));
        // The streamed message is only built when the exit code check fails, so the output is
        // still unread for the check below when the validator succeeds.
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
        EXPECT_TRUE(validate.readAllStandardOutput().isEmpty()) << "not even a hint";
    }
    const auto groups = desktopGroups(entry);
    const auto main = groups.value(QStringLiteral("Desktop Entry"));
    EXPECT_EQ(main.value(QStringLiteral("Exec")), QStringLiteral("quillmothai"));
    EXPECT_EQ(main.value(QStringLiteral("Icon")), QStringLiteral("quillmothai"));
    // Per the desktop entry spec, a list value ends with ';', hence the trailing semicolon after
    // Quit.
    EXPECT_EQ(main.value(QStringLiteral("Actions")), QStringLiteral("Settings;PauseResume;About;Quit;"));
    const std::pair<const char*, const char*> actions[] = {{"Settings", "quillmothai --settings"},
                                                           {"PauseResume", "quillmothai --pause-resume"},
                                                           {"About", "quillmothai --about"},
                                                           {"Quit", "quillmothai --quit"}};
    // Each listed action must have its own "Desktop Action <name>" group whose Exec passes the
    // matching flag to the program.
    for (const auto& [action, exec] : actions)
        EXPECT_EQ(groups.value(QStringLiteral("Desktop Action %1").arg(action)).value(QStringLiteral("Exec")), exec);

    const QString icon = prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/quillmothai.svg"));
    QSvgRenderer renderer(icon);
    ASSERT_TRUE(renderer.isValid()) << icon.toStdString();
    // The image starts fully transparent, so an opaque pixel can only come from the rendered SVG,
    // which is scaled to the 128 by 128 image.
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    // The rendering is saved for inspection by hand; whether the save succeeds is not checked.
    image.save(QDir::temp().filePath(QStringLiteral("quillmoth-installed-icon.png")));
    EXPECT_EQ(image.pixelColor(64, 64).alpha(), 255) << "a filled square icon";
}

} // namespace
