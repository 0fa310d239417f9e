#pragma once

#include "onboarding/OnboardingServices.h"
#include "onboarding/OnboardingWizardModel.h"

#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;
class QLabel;
class QScrollArea;
class OptionCard;
class PageStage;
class ProgressLine;

// The three setup steps under a progress header, with "Back", "Next" and "Finish" below: how the bar
// is triggered, launch at login, and the accessibility permission. "Finish" stores the choices, then
// runs `onComplete`. The page is shown afresh after every change of its state, and the accessibility
// trust is tested each time.
class OnboardingWizardView : public QWidget {
    Q_OBJECT
public:
    OnboardingWizardView(const OnboardingServices& services, std::function<void()> onComplete,
                         QWidget* parent = nullptr);

    OnboardingWizardModel& model() { return m_model; }

    QLabel* progressLabel() const { return m_progressLabel; }
    qreal shownProgress() const;
    // The page of `step`, which scrolls when the wizard is too short for it.
    QScrollArea* stepPage(int step) const { return m_pages[step]; }
    OptionCard* optionCard(int step, int index) const;
    QAbstractButton* backButton() const { return m_back; }
    QAbstractButton* nextButton() const { return m_next; }
    QAbstractButton* finishButton() const { return m_finish; }
    QAbstractButton* grantButton() const { return m_grant; }
    QWidget* grantedRow() const { return m_granted; }

    static constexpr int stepAnimationMs = 350;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeNavigation();
    QScrollArea* makePage(int step, QWidget* content);
    QWidget* makeTriggerChoices();
    QWidget* makeLaunchChoices();
    QWidget* makePermission();
    void updateView();
    void showStep(int step);

    OnboardingWizardModel m_model;
    std::function<void()> m_onComplete;

    QLabel* m_progressLabel = nullptr;
    ProgressLine* m_progress = nullptr;
    PageStage* m_stage = nullptr;
    std::array<QScrollArea*, OnboardingWizardModel::totalSteps> m_pages{};
    std::array<std::array<OptionCard*, 2>, 2> m_cards{};
    QAbstractButton* m_grant = nullptr;
    QWidget* m_granted = nullptr;
    QAbstractButton* m_back = nullptr;
    QAbstractButton* m_next = nullptr;
    QAbstractButton* m_finish = nullptr;
    int m_shownStep = 0;
};
