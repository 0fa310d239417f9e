// Grabs the Excluded Apps page into the build folder, to be looked at: with entries (one of them an
// application found nowhere) and empty, with the picker's menu open.
#include "ExcludedAppsFixture.h"

#include "shared/ColorTheme.h"

#include <QAbstractItemView>
#include <QDir>
#include <QJsonArray>
#include <QPainter>
#include <QTest>

namespace {

class ExcludedAppsScreenshots : public ExcludedAppsFixture {
protected:
    ExcludedAppsScreenshots()
    {
        // Three running applications and one that is only installed, so the pictures show names
        // from both sources; the third stored entry is in neither and shows as unknown.
        running.running = {
            {QStringLiteral("debian-xterm"), tile(QColor(0x30, 0x30, 0x30)), QStringLiteral("XTerm")},
            {QStringLiteral("org.gnome.TextEditor"), tile(QColor(0x3D, 0x8B, 0xE0)), QStringLiteral("Text Editor")},
            {QStringLiteral("firefox-esr"), tile(QColor(0xE6, 0x6A, 0x1F)), QStringLiteral("Firefox ESR")}};
        registry.installed.insert(QStringLiteral("org.gnome.Calculator"),
                                  {QStringLiteral("Calculator"), tile(QColor(0x8E, 0x44, 0xAD))});
    }

    static void save(QWidget& widget, const QString& name)
    {
        // Lets pending layout and paint events run before the grab.
        QCoreApplication::processEvents();
        const QString folder = QStringLiteral(SETTINGS_ARTEFACTS);
        QDir().mkpath(folder);
        ASSERT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_F(ExcludedAppsScreenshots, WithEntriesAndEmpty)
{
    for (const ColorTheme::Scheme scheme : {ColorTheme::Scheme::Dark, ColorTheme::Scheme::Light}) {
        ColorTheme::setColorScheme(scheme);
        const QString suffix = scheme == ColorTheme::Scheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");

        // The list is set before makePage so the new page shows it; removing the key afterwards
        // gives the empty page.
        settings.setValue(PlainSettings::ExcludedApps,
                          QJsonArray{QStringLiteral("debian-xterm"), QStringLiteral("org.gnome.Calculator"),
                                     QStringLiteral("com.example.Uninstalled")});
        auto withEntries = makePage();
        save(*withEntries, QStringLiteral("excluded-apps-entries-") + suffix);

        settings.remove(PlainSettings::ExcludedApps);
        auto empty = makePage();
        save(*empty, QStringLiteral("excluded-apps-empty-") + suffix);

        // The picker's menu, grabbed on its own: it is a window of its own.
        empty->picker()->showPopup();
        QWidget* menu = empty->picker()->view()->window();
        // Waits 50 ms so the popup is laid out and painted before the grab.
        QTest::qWait(50);
        save(*menu, QStringLiteral("excluded-apps-picker-") + suffix);
        // Closed again so the next scheme starts with no popup open.
        empty->picker()->hidePopup();
    }
    // Restores the dark scheme for any tests that follow.
    ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
}

} // namespace
