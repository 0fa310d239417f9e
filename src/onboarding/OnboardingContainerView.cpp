/*
 * Hosts the onboarding pages on a PageStage that fills the view. It starts on either the welcome
 * page or the wizard and slides at most once, from the first to the second. `m_showWizard` records
 * that the wizard is up, so `startWizard` acts only once. The wizard calls back into
 * `wizardDidComplete`, which stores the completion flag before running the completion callback.
 * The view paints the page background in a rounded rectangle and clips itself to the same shape on
 * every resize.
 */
#include "onboarding/OnboardingContainerView.h"

#include "onboarding/OnboardingStyle.h"
#include "onboarding/OnboardingWelcomeView.h"
#include "onboarding/OnboardingWizardView.h"
#include "onboarding/PageStage.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

OnboardingContainerView::OnboardingContainerView(const OnboardingServices& services, bool showWizard,
                                                 std::function<void()> onCompletion, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_showWizard(showWizard)
    , m_onCompletion(std::move(onCompletion))
    , m_stage(new PageStage(this))
{
    // A window fitted to a smaller screen lays the pages out smaller; they scroll themselves.
    setMaximumSize(600, 800);
    // Starts at the maximum size.
    resize(600, 800);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stage);
    if (m_showWizard)
        m_stage->showPage(makeWizard());
    else
        m_stage->showPage(new OnboardingWelcomeView([this] { startWizard(); }));
}

OnboardingWelcomeView* OnboardingContainerView::welcomeView() const
{
    return qobject_cast<OnboardingWelcomeView*>(m_stage->currentPage());
}

OnboardingWizardView* OnboardingContainerView::wizardView() const
{
    return qobject_cast<OnboardingWizardView*>(m_stage->currentPage());
}

OnboardingWizardView* OnboardingContainerView::makeWizard()
{
    return new OnboardingWizardView(m_services, [this] { wizardDidComplete(); });
}

void OnboardingContainerView::startWizard()
{
    if (m_showWizard)
        return;
    m_showWizard = true;
    QWidget* welcome = m_stage->currentPage();
    // The welcome page is captured before `slideTo` replaces it. It is deleted with deleteLater
    // only when the slide's completion runs, so it stays alive while it slides out. The null check
    // covers a stage that had no page.
    m_stage->slideTo(makeWizard(), true, slideMs, [welcome] {
        if (welcome)
            welcome->deleteLater();
    });
}

void OnboardingContainerView::wizardDidComplete()
{
    // The flag is written first, before the callback that may close the window.
    m_services.settings.set(Keys::hasCompletedOnboarding, true);
    if (m_onCompletion)
        m_onCompletion();
}

void OnboardingContainerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pages are clipped to the rounded frame.
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // The mask depends on the widget's size, so it is rebuilt on each resize. A QRegion holds no
    // curves, so the rounded path is flattened into a polygon of whole pixels.
    setMask(QRegion(frame.toFillPolygon().toPolygon()));
}

void OnboardingContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, OnboardingColors::current().pageBackground);
}
