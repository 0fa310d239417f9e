/*
 * Builds the setup wizard's widgets and keeps them in step with its OnboardingWizardModel. The
 * constructor stacks a header with the step text and ProgressLine, a PageStage with one scrolling
 * page per step, and the navigation row. Each page puts the heading from
 * OnboardingWizardModel::step above content from makeTriggerChoices, makeLaunchChoices or
 * makePermission. Buttons and cards only call model methods. The model's `changed` signal then
 * runs updateView, which copies every piece of model state onto the widgets and lets showStep
 * slide to the current step. All pages and cards must exist before the first updateView, which the
 * constructor runs last.
 */
#include "onboarding/OnboardingWizardView.h"

#include "onboarding/OnboardingButtonStyles.h"
#include "onboarding/OnboardingCards.h"
#include "onboarding/OnboardingStyle.h"
#include "onboarding/PageStage.h"
#include "onboarding/SymbolBox.h"
#include "shared/ColorTheme.h"
#include "shared/ColumnLayout.h"
#include "shared/PageScrollArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

// A linear progress bar in the accent colour, drawn at twice the usual thickness.
class ProgressLine : public QWidget {
public:
    // Twice 4 pixels, so the bar is 8 pixels tall.
    static constexpr int thickness = 2 * 4;

    explicit ProgressLine(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(thickness);
        // Expanding horizontally lets the bar span the header between its side insets.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    qreal value() const { return m_value; }
    // Used as a fraction of the width, as OnboardingWizardModel::progress gives it (1/3, 2/3, 1);
    // each new value repaints.
    void setValue(qreal value)
    {
        m_value = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the height gives fully round ends: an 8-pixel bar gets a radius of 4.
        const qreal radius = height() / 2.0;
        QColor track = OnboardingColors::current().primaryText;
        // The track is the primary text colour at 10% opacity, so it follows the current theme.
        track.setAlphaF(0.1f);
        QPainterPath whole;
        whole.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(whole, track);
        QPainterPath done;
        // The filled part starts at the left edge and covers width times m_value: at step 2 of 3
        // on a 400-pixel bar, about 267 pixels.
        done.addRoundedRect(QRectF(0, 0, width() * m_value, height()), radius, radius);
        painter.fillPath(done, OnboardingColors::current().accent);
    }

private:
    qreal m_value = 0;
};

namespace {

// Left and right margin shared by the header, each page's heading and content, and the navigation
// row, so their edges line up.
constexpr int kSideInset = 40;

QColor systemGreen()
{
    // The shade depends on ColorTheme::isDark at the time of the call.
    return ColorTheme::isDark() ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

// A row on a rounded wash of its colour.
class WashedRow : public QWidget {
public:
    WashedRow(QColor wash, QWidget* parent)
        : QWidget(parent)
        , m_wash(std::move(wash))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A fixed 10-pixel corner radius, whatever the row's size.
        shape.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(shape, m_wash);
    }

private:
    QColor m_wash;
};

} // namespace

OnboardingWizardView::OnboardingWizardView(const OnboardingServices& services, std::function<void()> onComplete,
                                           QWidget* parent)
    : QWidget(parent)
    , m_model(services)
    , m_onComplete(std::move(onComplete))
{
    auto* layout = columnLayout(this, 0, {});
    layout->addWidget(makeHeader());

    m_stage = new PageStage(this);
    // The order must match the step index: m_pages[i] is shown for model step i, and makePage
    // takes that same index for its heading.
    m_pages = {makePage(0, makeTriggerChoices()), makePage(1, makeLaunchChoices()), makePage(2, makePermission())};
    for (QWidget* page : m_pages) {
        // Reparented to the stage and hidden, so only the page the stage shows is visible;
        // PageStage::adopt then finds them already its children.
        page->setParent(m_stage);
        page->hide();
    }
    // Shown without a slide. m_shownStep also starts at 0, so the first updateView's showStep(0)
    // returns at once.
    m_stage->showPage(m_pages[0]);
    // Only the stage gets stretch 1: the header and buttons keep their height and the pages take
    // the rest.
    layout->addWidget(m_stage, 1);
    layout->addWidget(makeNavigation());

    // Connected before the first updateView. That direct call fills in the initial text, progress,
    // buttons, cards and grant row.
    connect(&m_model, &OnboardingWizardModel::changed, this, &OnboardingWizardView::updateView);
    updateView();
}

QWidget* OnboardingWizardView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* layout = columnLayout(header, 16, {kSideInset, 30, kSideInset, 40});
    // Empty at first; updateView sets it from progressText.
    m_progressLabel = makeLabel(QString(), OnboardingFonts::headline(), OnboardingColors::current().primaryText,
                                header);
    layout->addWidget(m_progressLabel);
    m_progress = new ProgressLine(header);
    layout->addWidget(m_progress);
    return header;
}

QWidget* OnboardingWizardView::makeNavigation()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kSideInset, 0, kSideInset, 40);
    layout->setSpacing(20);
    m_back = new StyledButton(tr("Back"), std::make_unique<SecondaryButtonStyle>(), row);
    m_next = new StyledButton(tr("Next"), std::make_unique<PrimaryButtonStyle>(), row);
    // Next and Finish sit side by side after the stretch, but updateView shows only one of them,
    // because showsFinish is the negation of showsNext.
    m_finish = new StyledButton(tr("Finish"), std::make_unique<PrimaryButtonStyle>(), row);
    layout->addWidget(m_back);
    layout->addStretch(1);
    layout->addWidget(m_next);
    layout->addWidget(m_finish);

    connect(m_back, &QAbstractButton::clicked, &m_model, &OnboardingWizardModel::back);
    connect(m_next, &QAbstractButton::clicked, &m_model, &OnboardingWizardModel::next);
    // The choices are stored before the callback runs, so the caller finds the settings already
    // written. An empty m_onComplete is skipped.
    connect(m_finish, &QAbstractButton::clicked, this, [this] {
        m_model.completeOnboarding();
        if (m_onComplete)
            m_onComplete();
    });
    return row;
}

QScrollArea* OnboardingWizardView::makePage(int step, QWidget* content)
{
    const OnboardingColors colors = OnboardingColors::current();
    const OnboardingStep heading = OnboardingWizardModel::step(step);
    auto* page = new QWidget;
    auto* layout = columnLayout(page, 30, {});

    auto* top = new QWidget(page);
    auto* topLayout = columnLayout(top, 12, {kSideInset, 0, kSideInset, 0});
    topLayout->addWidget(new SymbolBox(heading.symbol, symbolSize(OnboardingFonts::system(50)), colors.accent, top), 0,
                         Qt::AlignHCenter);
    topLayout->addWidget(
        makeLabel(heading.title, OnboardingFonts::title2(QFont::Bold), colors.primaryText, top, Qt::AlignCenter, true));
    topLayout->addWidget(
        makeLabel(heading.subtitle, OnboardingFonts::body(), colors.secondaryText, top, Qt::AlignCenter, true));
    layout->addWidget(top);

    // The content was built with the view as parent and moves into the page here. Its layout must
    // exist; it gets the side insets so every step's content lines up with the heading.
    content->setParent(page);
    content->layout()->setContentsMargins(kSideInset, 0, kSideInset, 0);
    layout->addWidget(content);
    // The trailing stretch keeps the heading and content at the top when the page is taller than
    // they are.
    layout->addStretch(1);
    // Under a window too short for it the page scrolls, between the progress and the buttons.
    return pageScrollArea(page, this);
}

QWidget* OnboardingWizardView::makeTriggerChoices()
{
    auto* content = new QWidget(this);
    auto* layout = columnLayout(content, 20, {});
    // m_cards is indexed by step, then choice. Clicking a card only sets the model; each card's
    // selection comes from updateView.
    m_cards[0][0] = new OptionCard(
        QStringLiteral("text.cursor"), QStringLiteral("Show on Text Selection"),
        QStringLiteral("Automatically show popup when you select text"), true,
        [this] { m_model.setPopupTrigger(PopupTrigger::textSelection); }, content);
    // The Linux default shortcut: desktops keep Alt+Space ("⌥Space") for the window menu.
    m_cards[0][1] = new OptionCard(
        QStringLiteral("keyboard"), QStringLiteral("Use Hotkey Only"),
        QStringLiteral("Use Ctrl+Alt+Space to trigger popup manually"), false,
        [this] { m_model.setPopupTrigger(PopupTrigger::hotkey); }, content);
    layout->addWidget(m_cards[0][0]);
    layout->addWidget(m_cards[0][1]);
    return content;
}

QWidget* OnboardingWizardView::makeLaunchChoices()
{
    auto* content = new QWidget(this);
    auto* layout = columnLayout(content, 20, {});
    // Same pattern for step 1: updateView marks card [1][0] selected exactly when the model's
    // launchAtLogin is true, and card [1][1] otherwise.
    m_cards[1][0] = new OptionCard(
        QStringLiteral("checkmark.circle.fill"), QStringLiteral("Yes, launch at login"),
        QStringLiteral("QuillmothAI will start automatically (Recommended)"), false,
        [this] { m_model.setLaunchAtLogin(true); }, content);
    m_cards[1][1] = new OptionCard(
        QStringLiteral("xmark.circle"), QStringLiteral("No, I'll start it manually"),
        QStringLiteral("You'll need to launch the app manually each time"), true,
        [this] { m_model.setLaunchAtLogin(false); }, content);
    layout->addWidget(m_cards[1][0]);
    layout->addWidget(m_cards[1][1]);
    return content;
}

QWidget* OnboardingWizardView::makePermission()
{
    const OnboardingColors colors = OnboardingColors::current();
    auto* content = new QWidget(this);
    auto* layout = columnLayout(content, 20, {});
    layout->addWidget(
        new InfoCard(QStringLiteral("info.circle.fill"), QStringLiteral("Why do we need this?"),
                     QStringLiteral("QuillmothAI needs accessibility permissions to read text you select in "
                                    "other applications. This allows us to provide AI assistance on any "
                                    "selected text."),
                     content));
    layout->addWidget(new InfoCard(QStringLiteral("hand.raised.fill"), QStringLiteral("Your privacy is protected"),
                                   QStringLiteral("We only read text when you explicitly select it. No background "
                                                  "monitoring or data collection occurs."),
                                   content));

    // The row's background is this green at 10% opacity, and the checkmark uses the full colour.
    QColor wash = systemGreen();
    wash.setAlphaF(0.1f);
    m_granted = new WashedRow(wash, content);
    auto* granted = new QHBoxLayout(m_granted);
    granted->setContentsMargins(16, 16, 16, 16);
    granted->setSpacing(8);
    granted->addWidget(new SymbolBox(QStringLiteral("checkmark.circle.fill"), symbolSize(OnboardingFonts::body()),
                                     systemGreen(), m_granted));
    granted->addWidget(
        makeLabel(tr("Accessibility permission granted"), OnboardingFonts::body(), colors.primaryText, m_granted));
    // Both the granted row and the grant button are laid out; updateView shows exactly one of them
    // according to isProcessTrusted.
    layout->addWidget(m_granted, 0, Qt::AlignHCenter);

    m_grant = new StyledButton(tr("Grant Accessibility Permission"), std::make_unique<PrimaryButtonStyle>(), content);
    layout->addWidget(m_grant, 0, Qt::AlignHCenter);
    // The model emits `changed` after the alert, and updateView then tests the trust again.
    connect(m_grant, &QAbstractButton::clicked, &m_model, &OnboardingWizardModel::requestAccessibility);
    return content;
}

OptionCard* OnboardingWizardView::optionCard(int step, int index) const
{
    // std::array::at throws std::out_of_range for a step or index outside 0 to 1, since only the
    // first two steps have cards.
    return m_cards.at(step).at(index);
}

qreal OnboardingWizardView::shownProgress() const
{
    // Reads the bar's own value, which is the last value updateView set.
    return m_progress->value();
}

void OnboardingWizardView::updateView()
{
    m_progressLabel->setText(m_model.progressText());
    m_progress->setValue(m_model.progress());
    m_back->setVisible(m_model.showsBack());
    m_next->setVisible(m_model.showsNext());
    m_finish->setVisible(m_model.showsFinish());

    m_cards[0][0]->setSelected(m_model.popupTrigger() == PopupTrigger::textSelection);
    m_cards[0][1]->setSelected(m_model.popupTrigger() == PopupTrigger::hotkey);
    m_cards[1][0]->setSelected(m_model.launchAtLogin());
    m_cards[1][1]->setSelected(!m_model.launchAtLogin());

    // Trust is only asked here, at each model change, so a grant made elsewhere shows at the next
    // change.
    const bool trusted = m_model.isProcessTrusted();
    m_granted->setVisible(trusted);
    m_grant->setVisible(!trusted);

    // Runs last, so the page coming in already shows the current state.
    showStep(m_model.currentStep());
}

void OnboardingWizardView::showStep(int step)
{
    // Choice changes also emit `changed`; an unchanged step returns here, so clicking a card
    // starts no slide.
    if (step == m_shownStep)
        return;
    // The direction comes from the step numbers: going from 0 to 1 is forward, and the new page
    // enters from the right.
    const bool forward = step > m_shownStep;
    m_shownStep = step;
    // A step comes on screen from its top, wherever it was left.
    m_pages[step]->verticalScrollBar()->setValue(0);
    m_stage->slideTo(m_pages[step], forward, stepAnimationMs);
}

void OnboardingWizardView::paintEvent(QPaintEvent*)
{
    // Fills the whole view with the theme's page background, behind the header, pages and buttons.
    QPainter(this).fillRect(rect(), OnboardingColors::current().pageBackground);
}
