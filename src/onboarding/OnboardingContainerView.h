#pragma once

#include "onboarding/OnboardingServices.h"

#include <QWidget>

#include <functional>

class OnboardingWelcomeView;
class OnboardingWizardView;
class PageStage;

// The root view of the onboarding window, 600 by 800 points, or less where the screen is smaller: the
// welcome page first; its "Get Started" slides in the setup wizard, and there is no way back. When the
// wizard finishes, onboarding is marked as completed and `onCompletion` runs: the window manager
// closes the window.
class OnboardingContainerView : public QWidget {
    Q_OBJECT
public:
    OnboardingContainerView(const OnboardingServices& services, bool showWizard, std::function<void()> onCompletion,
                            QWidget* parent = nullptr);

    bool showWizard() const { return m_showWizard; }
    // The page shown: the welcome page until "Get Started", then the wizard.
    OnboardingWelcomeView* welcomeView() const;
    OnboardingWizardView* wizardView() const;
    PageStage* stage() const { return m_stage; }

    // The welcome page's "Get Started".
    void startWizard();
    // The wizard's "Finish", after the wizard has stored the user's choices.
    void wizardDidComplete();

    static constexpr int slideMs = 500;
    static constexpr qreal cornerRadius = 20;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    OnboardingWizardView* makeWizard();

    OnboardingServices m_services;
    bool m_showWizard;
    std::function<void()> m_onCompletion;
    PageStage* m_stage;
};
