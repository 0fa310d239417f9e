// Application identities: from what a window tells, and of real windows.
#include "platform/x11/ApplicationIdentity.h"
#include "platform/x11/DesktopFileIndex.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Besides the given main-group keys, every file gets an action group with StartupWMClass=Wrong.
// Because no case expects a match on "Wrong", the cases also show that only the main group is
// used. The ASSERT returns from this helper only, not from the test.
void writeDesktopFile(const QString& path, const QByteArray& mainGroup)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\n" + mainGroup + "\n[Desktop Action new]\nStartupWMClass=Wrong\n");
}

TEST(ApplicationIdentity, PrefersTheDesktopFileIdAndFallsBackToTheWindowClass)
{
    TempHome home;
    const QString user = home.path(QStringLiteral("user/applications"));
    const QString system = home.path(QStringLiteral("system/applications"));
    // Each system file sits under the system folder, with konsole one level deeper in kde/. This
    // lets one case show that a sub-folder path becomes part of the id.
    writeDesktopFile(system + QStringLiteral("/debian-xterm.desktop"), "Exec=xterm\nStartupWMClass=XTerm");
    writeDesktopFile(system + QStringLiteral("/firefox-esr.desktop"), "Exec=firefox-esr");
    writeDesktopFile(system + QStringLiteral("/kde/konsole.desktop"), "Exec=konsole\nStartupWMClass=konsole");
    writeDesktopFile(system + QStringLiteral("/editor.desktop"), "StartupWMClass=Editor");
    // Both the user and the system folder carry a file with StartupWMClass=Editor, so the lookup
    // order decides which one is found.
    writeDesktopFile(user + QStringLiteral("/my-editor.desktop"), "StartupWMClass=Editor");
    // The user folder comes first in the list. The "user's folder wins" case expects my-editor and
    // not editor.
    const DesktopFileIndex index({user, system});

    struct Case {
        const char* name;
        WindowFacts facts;
        QString identity;
    };
    // The expected results show a precedence: our own window first, then the first id, then the
    // second id, then a matching StartupWMClass, then a desktop file named like the class, then
    // the class, then the instance. A default WindowFacts gives an empty identity.
    const QList<Case> cases{
        {"our own window",
         {true, QStringLiteral("org.x.Flat"), {}, QStringLiteral("x"), QStringLiteral("X")},
         QStringLiteral("quillmothai")},
        {"Flatpak id first",
         {false, QStringLiteral("org.x.Flat"), QStringLiteral("org.x.Gtk"), {}, QStringLiteral("XTerm")},
         QStringLiteral("org.x.Flat")},
        {"GTK application id",
         {false,
          {},
          QStringLiteral("org.gnome.TextEditor"),
          QStringLiteral("gnome-text-editor"),
          QStringLiteral("Gnome-text-editor")},
         QStringLiteral("org.gnome.TextEditor")},
        {"StartupWMClass",
         {false, {}, {}, QStringLiteral("xterm"), QStringLiteral("XTerm")},
         QStringLiteral("debian-xterm")},
        {"desktop file named like the class",
         {false, {}, {}, QStringLiteral("Navigator"), QStringLiteral("firefox-esr")},
         QStringLiteral("firefox-esr")},
        {"desktop file in a sub-folder",
         {false, {}, {}, QStringLiteral("konsole"), QStringLiteral("konsole")},
         QStringLiteral("kde-konsole")},
        {"the user's folder wins",
         {false, {}, {}, QStringLiteral("editor"), QStringLiteral("Editor")},
         QStringLiteral("my-editor")},
        {"no desktop file: the class",
         {false, {}, {}, QStringLiteral("quillmoth_x11_target"), QStringLiteral("Target")},
         QStringLiteral("Target")},
        {"no class: the instance", {false, {}, {}, QStringLiteral("lonely"), {}}, QStringLiteral("lonely")},
        {"nothing at all", {}, QString()},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since all cases share one EXPECT.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applicationIdentity(c.facts, index), c.identity);
    }
}

} // namespace
