#pragma once

#include <QWidget>

#include <functional>

class SettingsStore;

// The root view of the onboarding window: the welcome page first, then the setup wizard. When the
// wizard finishes, onboarding is marked as completed and `onCompletion` runs; the window manager
// closes the window. The two pages come with the onboarding views; until then the container shows
// its page background only.
class OnboardingContainerView : public QWidget {
    Q_OBJECT
public:
    OnboardingContainerView(SettingsStore& settings, bool showWizard, std::function<void()> onCompletion,
                            QWidget* parent = nullptr);

    bool showWizard() const { return m_showWizard; }

    // The wizard's "Finish", after the wizard has stored the user's choices.
    void wizardDidComplete();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SettingsStore& m_settings;
    bool m_showWizard;
    std::function<void()> m_onCompletion;
};
