// Installed applications by their desktop files, and window icons as _NET_WM_ICON holds them.
#include "platform/x11/DesktopAppRegistry.h"
#include "platform/x11/NetWmIcon.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first. A failed open returns only from this helper, so the test
// goes on with the file missing.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// Draws the icon at 32 pixels and reads the centre pixel, which for a flat-filled icon is its
// colour.
QColor middleColour(const QIcon& icon)
{
    return icon.pixmap(32).toImage().pixelColor(16, 16);
}

TEST(DesktopAppRegistry, NamesAndDrawsAnInstalledApplicationByItsExactId)
{
    TempHome home;
    const QString folder = home.path(QStringLiteral("applications"));
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString iconFile = home.path(QStringLiteral("red.png"));
    ASSERT_TRUE(red.save(iconFile));
    // With the locale de_DE and only a `Name[de]` key, the `de` name is expected. The icon is the
    // absolute path of the red image.
    writeFile(folder + QStringLiteral("/org.example.Translated.desktop"),
              "[Desktop Entry]\nType=Application\nName=Editor\nName[de]=Bearbeiter\nIcon=" + iconFile.toUtf8()
                  + "\n[Desktop Action new]\nName=New Window\n");
    // With both `Name[de]` and `Name[de_DE]`, the exact locale wins. The icon is a theme name, not
    // a path.
    writeFile(folder + QStringLiteral("/org.example.Regional.desktop"),
              "[Desktop Entry]\nName=Colour\nName[de]=Farbe\nName[de_DE]=Farbe (Deutschland)\nIcon=mini.xterm\n");
    writeFile(folder + QStringLiteral("/org.example.NoIcon.desktop"), "[Desktop Entry]\nName=Plain\n");
    // An icon path that does not exist must still leave a drawable icon, as the loop below checks.
    writeFile(folder + QStringLiteral("/org.example.BrokenIcon.desktop"),
              "[Desktop Entry]\nName=Broken\nIcon=/nonexistent/icon.png\n");
    // A file in a subfolder is found under the subfolder joined to its name by a dash, as
    // `kde-konsole`.
    writeFile(folder + QStringLiteral("/kde/konsole.desktop"), "[Desktop Entry]\nName=Konsole\n");
    const DesktopFileIndex index({folder}, QStringLiteral("de_DE"));
    DesktopAppRegistry registry(index);

    struct Case {
        const char* id;
        std::optional<QString> name;
    };
    // A case with no name expects no application: the ids are matched by case, so the lower-case
    // `translated` fails, as do an unknown id and an empty one.
    const Case cases[] = {
        {"org.example.Translated", QStringLiteral("Bearbeiter")},
        {"org.example.Regional", QStringLiteral("Farbe (Deutschland)")},
        {"org.example.NoIcon", QStringLiteral("Plain")},
        {"org.example.BrokenIcon", QStringLiteral("Broken")},
        {"kde-konsole", QStringLiteral("Konsole")},
        {"org.example.translated", std::nullopt},
        {"org.example.Uninstalled", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::optional<InstalledApplication> found = registry.application(QString::fromUtf8(c.id));
        // This stops the whole test at the first case whose presence is wrong.
        ASSERT_EQ(found.has_value(), c.name.has_value());
        if (!found)
            continue;
        EXPECT_EQ(found->name, *c.name);
        EXPECT_FALSE(found->icon.pixmap(32).isNull()) << "every installed application is drawn";
    }
    EXPECT_EQ(middleColour(registry.application(QStringLiteral("org.example.Translated"))->icon), QColor(Qt::red));
    // A theme icon, from the icon theme xterm installs its icons into.
    EXPECT_FALSE(registry.application(QStringLiteral("org.example.Regional"))->icon.name().isEmpty());
}

// `_NET_WM_ICON` items are a width, a height, then width times height ARGB pixels, repeated for
// each size.
TEST(NetWmIcon, ReadsEverySizeAndStopsAtAValueThatEndsEarly)
{
    const quint32 red = 0xFFFF0000;
    const quint32 blue = 0x800000FF;
    struct Case {
        const char* name;
        QList<quint32> items;
        QList<QSize> sizes;
    };
    // With "pixels missing", the 2x2 image needs four pixels but has one, so reading stops after
    // the 1x1. A zero width gives nothing even though pixels follow. A 100000x100000 size needs
    // far more items than the one given, so nothing is read.
    const QList<Case> cases{
        {"two sizes", {1, 1, red, 2, 2, blue, blue, blue, blue}, {{1, 1}, {2, 2}}},
        {"nothing", {}, {}},
        {"only a width", {4}, {}},
        {"pixels missing", {1, 1, red, 2, 2, blue}, {{1, 1}}},
        {"zero width", {0, 3, red, red, red}, {}},
        {"an impossible size", {100000, 100000, red}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QSize> sizes;
        const QList<QImage> images = netWmIconImages(c.items);
        for (const QImage& image : images)
            sizes.append(image.size());
        EXPECT_EQ(sizes, c.sizes);
    }
    // The second image's pixel (1, 1) is the last of its four.
    const QList<QImage> images = netWmIconImages({1, 1, red, 2, 2, blue, blue, blue, blue});
    EXPECT_EQ(images[0].pixel(0, 0), red);
    EXPECT_EQ(images[1].pixel(1, 1), blue);
}

} // namespace
