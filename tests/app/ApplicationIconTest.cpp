// The icon start-up gives the application: every window hands it to the window manager, and the
// welcome page and About show it (look at the screenshots in /tmp).
#include "app/ApplicationIcon.h"
#include "fakes/FakeUrlOpener.h"
#include "onboarding/OnboardingWelcomeView.h"
#include "settings/AboutSettingsView.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The icon's dark face fills its square around a light quill: both show where the icon is drawn.
void expectTheIconIn(QWidget* iconView, const QString& screenshot)
{
    ASSERT_NE(iconView, nullptr);
    const QImage image = iconView->grab().toImage();
    image.save(screenshot);
    const QColor face = image.pixelColor(image.width() / 8, image.height() / 2);
    EXPECT_EQ(face.alpha(), 255);
    EXPECT_LT(face.lightness(), 80) << face.name().toStdString();
    int light = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            light += image.pixelColor(x, y).lightness() > 200 ? 1 : 0;
    }
    EXPECT_GT(light, image.width() * image.height() / 20) << "the quill";
}

TEST(ApplicationIcon, TheWelcomePageAndAboutShowIt)
{
    setApplicationIcon();
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.actualSize(QSize(1024, 1024)), QSize(256, 256)) << "sharp at the largest size shown";
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16))) << "and at the window manager's smallest";

    OnboardingWelcomeView welcome([] {});
    welcome.resize(600, 800);
    welcome.show();
    ASSERT_NE(welcome.iconView(), nullptr);
    EXPECT_EQ(welcome.iconView()->size(), QSize(120, 120));
    expectTheIconIn(welcome.iconView(), QStringLiteral("/tmp/quillmoth-welcome-icon.png"));
    welcome.grab().save(QStringLiteral("/tmp/quillmoth-welcome-page.png"));

    FakeUrlOpener opener;
    AboutSettingsView about(mainBundleInfo(), opener, QStringLiteral("https://example.org/feedback"));
    about.resize(400, 600);
    about.show();
    ASSERT_NE(about.iconView(), nullptr);
    EXPECT_EQ(about.iconView()->size(), QSize(80, 80));
    expectTheIconIn(about.iconView(), QStringLiteral("/tmp/quillmoth-about-icon.png"));
    about.grab().save(QStringLiteral("/tmp/quillmoth-about-page.png"));
}

} // namespace
