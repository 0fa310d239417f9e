#pragma once

#include "onboarding/OnboardingServices.h"

#include <QObject>
#include <QString>

// How the pop-up bar is to be triggered: on every text selection, or only by the global shortcut.
enum class PopupTrigger { textSelection, hotkey };

// The heading of one setup step.
struct OnboardingStep {
    QString symbol;
    QString title;
    QString subtitle;
};

// The state of the setup wizard and what its buttons do, apart from its widgets. The choices start at
// "Show on Text Selection" and "No, I'll start it manually" whatever is stored, and are stored only by
// `completeOnboarding`. Every change of state is announced by `changed`, after which the view shows
// the new state (and tests the accessibility trust afresh). GUI thread only.
class OnboardingWizardModel : public QObject {
    Q_OBJECT
public:
    static constexpr int totalSteps = 3;

    explicit OnboardingWizardModel(const OnboardingServices& services, QObject* parent = nullptr);

    int currentStep() const { return m_currentStep; }
    PopupTrigger popupTrigger() const { return m_popupTrigger; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool enableAccessibility() const { return m_enableAccessibility; }

    void setPopupTrigger(PopupTrigger trigger);
    void setLaunchAtLogin(bool launch);
    void back();
    void next();

    // "Setup - Step 1 of 3" and the progress bar's fraction.
    QString progressText() const;
    qreal progress() const;
    bool showsBack() const { return m_currentStep > 0; }
    bool showsNext() const { return m_currentStep < totalSteps - 1; }
    bool showsFinish() const { return !showsNext(); }

    static OnboardingStep step(int index);

    // The accessibility trust, asked without any prompt.
    bool isProcessTrusted() const;

    // Shows the accessibility alert; once it has closed, the page is shown afresh.
    void requestAccessibility();

    // Stores the choices in this order: `showOnSelection`, `launchAtLogin`, the login item when
    // chosen (never unregistered), `hasCompletedOnboarding`.
    void completeOnboarding();

signals:
    void changed();

private:
    OnboardingServices m_services;
    int m_currentStep = 0;
    PopupTrigger m_popupTrigger = PopupTrigger::textSelection;
    bool m_launchAtLogin = false;
    bool m_enableAccessibility = false;
};
