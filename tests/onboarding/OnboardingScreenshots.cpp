// Grabs the onboarding pages into the build folder, to be looked at: the welcome page with and without
// an application icon, each wizard step, and the permission step with and without the permission.
#include "OnboardingFixture.h"

#include "app/DarkAppearance.h"
#include "onboarding/OnboardingCards.h"
#include "onboarding/OnboardingContainerView.h"
#include "onboarding/OnboardingWelcomeView.h"
#include "onboarding/OnboardingWizardView.h"

#include <QDir>

namespace {

// Writes the grab as a PNG into the folder named by ONBOARDING_ARTEFACTS, creating the folder
// first. The assertion fails the test if the file cannot be written.
void save(QWidget& view, const QString& name)
{
    const QString folder = QStringLiteral(ONBOARDING_ARTEFACTS);
    QDir().mkpath(folder);
    ASSERT_TRUE(view.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
}

class OnboardingScreenshots : public OnboardingFixture {
protected:
    void SetUp() override { applyDarkAppearance(); }
    // Clears the window icon that WelcomePage sets, so later tests start without it.
    void TearDown() override { QGuiApplication::setWindowIcon(QIcon()); }
};

TEST_F(OnboardingScreenshots, WelcomePage)
{
    OnboardingContainerView container(services(), false, {});
    container.show();
    settle(&container);
    save(container, QStringLiteral("onboarding-welcome"));

    // The second window is built after the icon is set, so its welcome page is captured with the
    // icon.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/StatusBarIcon.svg")));
    OnboardingContainerView withIcon(services(), false, {});
    withIcon.show();
    settle(&withIcon);
    save(withIcon, QStringLiteral("onboarding-welcome-icon"));
}

TEST_F(OnboardingScreenshots, EveryWizardStep)
{
    // Untrusted, so the permission step is captured first with its grant button.
    accessibilityBackend.trusted = false;
    OnboardingContainerView container(services(), false, {});
    container.show();
    QTest::mouseClick(container.welcomeView()->getStartedButton(), Qt::LeftButton);
    // Grabbed halfway through the slide, before settle ends it.
    QTest::qWait(OnboardingContainerView::slideMs / 2);
    save(container, QStringLiteral("onboarding-sliding"));
    settle(&container);

    OnboardingWizardView* wizard = container.wizardView();
    save(container, QStringLiteral("onboarding-step-1"));
    // Selects the second card of the first step to capture the hotkey choice.
    QTest::mouseClick(wizard->optionCard(0, 1), Qt::LeftButton);
    save(container, QStringLiteral("onboarding-step-1-hotkey"));
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    settle(&container);
    save(container, QStringLiteral("onboarding-step-2"));
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    settle(&container);
    save(container, QStringLiteral("onboarding-step-3-without-permission"));

    // Trust is switched, then Back and Next are pressed, because the wizard re-tests trust only
    // after a change of state.
    accessibilityBackend.trusted = true;
    QTest::mouseClick(wizard->backButton(), Qt::LeftButton);
    settle(&container);
    QTest::mouseClick(wizard->nextButton(), Qt::LeftButton);
    settle(&container);
    save(container, QStringLiteral("onboarding-step-3-with-permission"));
}

TEST_F(OnboardingScreenshots, LightScheme)
{
    // The scheme is set before the wizard is built. It is put back to Dark afterwards because the
    // fixture starts every test in Dark.
    ColorTheme::setColorScheme(ColorTheme::Scheme::Light);
    // The wizard is shown on its own, sized like the onboarding window.
    OnboardingWizardView wizard(services(), {});
    wizard.resize(600, 800);
    wizard.show();
    settle(&wizard);
    save(wizard, QStringLiteral("onboarding-step-1-light"));
    ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
}

} // namespace
