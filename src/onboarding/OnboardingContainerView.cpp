#include "onboarding/OnboardingContainerView.h"

#include "shared/ColorTheme.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QPainter>
#include <QPainterPath>

OnboardingContainerView::OnboardingContainerView(SettingsStore& settings, bool showWizard,
                                                 std::function<void()> onCompletion, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_showWizard(showWizard)
    , m_onCompletion(std::move(onCompletion))
{
    setFixedSize(600, 800);
}

void OnboardingContainerView::wizardDidComplete()
{
    m_settings.set(Keys::hasCompletedOnboarding, true);
    if (m_onCompletion)
        m_onCompletion();
}

void OnboardingContainerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 20, 20);
    painter.fillPath(shape, ColorTheme::isDark() ? colorFromHex(QStringLiteral("#1D1D1D")) : QColor(Qt::white));
}
