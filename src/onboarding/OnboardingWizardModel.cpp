/*
 * Holds the wizard's current step and the user's choices, and applies them. The setters, `back`
 * and `next` each change one field and emit `changed` only when something really changed, so the
 * view redraws no more than needed. The step stays within 0 to totalSteps - 1 because `back` and
 * `next` stop at the ends. Nothing is written to the settings until `completeOnboarding`; the
 * accessibility calls go straight to the services given at construction.
 */
#include "onboarding/OnboardingWizardModel.h"

#include "capture/Accessibility.h"
#include "platform/Log.h"
#include "platform/LoginItemService.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

OnboardingWizardModel::OnboardingWizardModel(const OnboardingServices& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

void OnboardingWizardModel::setPopupTrigger(PopupTrigger trigger)
{
    // An equal value returns before `changed`, so clicking the card that is already chosen causes
    // no redraw.
    if (trigger == m_popupTrigger)
        return;
    m_popupTrigger = trigger;
    emit changed();
}

void OnboardingWizardModel::setLaunchAtLogin(bool launch)
{
    if (launch == m_launchAtLogin)
        return;
    m_launchAtLogin = launch;
    emit changed();
}

void OnboardingWizardModel::back()
{
    // At step 0 nothing happens and no signal is sent.
    if (m_currentStep == 0)
        return;
    --m_currentStep;
    emit changed();
}

void OnboardingWizardModel::next()
{
    // The last index is totalSteps - 1 (2 with three steps), so `next` never moves past the
    // permission step.
    if (m_currentStep == totalSteps - 1)
        return;
    ++m_currentStep;
    emit changed();
}

QString OnboardingWizardModel::progressText() const
{
    // Steps count from 1 for the user: at m_currentStep 1 this reads "Setup - Step 2 of 3".
    return tr("Setup - Step %1 of %2").arg(m_currentStep + 1).arg(totalSteps);
}

qreal OnboardingWizardModel::progress() const
{
    // The qreal cast avoids integer division, which would give 0 until the last step. Adding 1
    // means step 0 already fills a third of the bar, and step 2 gives 1.0.
    return qreal(m_currentStep + 1) / totalSteps;
}

OnboardingStep OnboardingWizardModel::step(int index)
{
    switch (index) {
    case 0:
        return {QStringLiteral("text.cursor"), QStringLiteral("How would you like to trigger QuillmothAI?"),
                QStringLiteral("Choose your preferred way to access AI features")};
    case 1:
        return {QStringLiteral("power"), QStringLiteral("Launch at Login"),
                QStringLiteral("Start QuillmothAI automatically when you log in")};
    // Any other index falls here, including negative or too-large ones.
    default:
        return {QStringLiteral("lock.shield"), QStringLiteral("Accessibility Permissions"),
                QStringLiteral("Required for QuillmothAI to read selected text")};
    }
}

bool OnboardingWizardModel::isProcessTrusted() const
{
    return m_services.accessibility.isProcessTrusted();
}

void OnboardingWizardModel::requestAccessibility()
{
    m_services.accessibility.showAccessibilityPermissionAlert();
    // Announced even when already set: trust granted from this alert shows at once every time.
    m_enableAccessibility = true;
    emit changed();
}

void OnboardingWizardModel::completeOnboarding()
{
    // Only textSelection stores true; the hotkey choice stores false under showOnSelection.
    m_services.settings.set(Keys::showOnSelection, m_popupTrigger == PopupTrigger::textSelection);
    m_services.settings.set(Keys::launchAtLogin, m_launchAtLogin);
    if (m_launchAtLogin) {
        // A failed registration is only logged: launchAtLogin stays stored as true and onboarding
        // still completes.
        if (const std::optional<QString> error = m_services.loginItems.registerLoginItem())
            logWarning(QStringLiteral("Failed to register for launch at login: ") + *error);
    }
    // Written last, so the completed flag is set only after the choices themselves have been
    // stored.
    m_services.settings.set(Keys::hasCompletedOnboarding, true);
}
