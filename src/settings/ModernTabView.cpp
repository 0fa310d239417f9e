/*
 * Stacks a page area over a strip of equal-width tab buttons and swaps the page when a button is
 * chosen. The constructor makes one button per tab and builds the first page. select writes the
 * binding, restyles every button, rebuilds the page through the content builder and then emits the
 * change. showPage deletes the old page and, if it was on screen, passes a snapshot of it to
 * fadeOut, which lays the snapshot over the new page and fades it away.
 */
#include "settings/ModernTabView.h"

#include "settings/CustomTabStyle.h"
#include "shared/LiquidGlass.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {

// The strip's glass background, and under each button its fill.
class TabStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Glass first, then each direct child button's fill over it, before the buttons paint
        // themselves on top.
        LiquidGlassModifier{10}.paint(painter, QRectF(rect()), false);
        for (const CustomTabStyle* button : findChildren<CustomTabStyle*>(Qt::FindDirectChildrenOnly))
            button->paintFill(painter);
    }
};

constexpr int kPageChangeMs = 300;

} // namespace

ModernTabView::ModernTabView(Binding<int> selection, QList<Tab> tabs, std::function<QWidget*()> content,
                             QWidget* parent)
    : QWidget(parent)
    , m_selection(std::move(selection))
    , m_content(std::move(content))
    , m_pageArea(new QWidget(this))
    , m_strip(new TabStrip(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pageArea, 1);
    layout->addWidget(m_strip);

    auto* pageLayout = new QVBoxLayout(m_pageArea);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);

    auto* stripLayout = new QHBoxLayout(m_strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);
    for (int index = 0; index < tabs.size(); ++index) {
        // Only the button whose index matches the binding's value when the view is built starts
        // out selected.
        auto* button = new CustomTabStyle(tabs.at(index).title, tabs.at(index).image, index == m_selection.get(),
                                          m_strip);
        stripLayout->addWidget(button, 1);
        // The index is captured by value, so each button selects its own tab.
        connect(button, &CustomTabStyle::clicked, this, [this, index] { select(index); });
        m_buttons.append(button);
    }
    showPage();
}

void ModernTabView::select(int index)
{
    // Choosing the current tab returns here: no page rebuild, no fade and no signal.
    if (index == m_selection.get())
        return;
    m_selection.set(index);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == index);
    showPage();
    emit selectionChanged(index);
}

void ModernTabView::showPage()
{
    QPixmap leaving;
    // The first page has nothing before it, so there is no snapshot and no fade.
    if (m_page && m_page->isVisible())
        leaving = m_page->grab();
    // The page of the tab left goes at once, and with it everything it observed.
    delete m_page;
    // The builder runs after the binding is written in select, so it builds the page for the new
    // tab.
    m_page = m_content();
    m_pageArea->layout()->addWidget(m_page);
    m_page->show();
    if (!leaving.isNull())
        fadeOut(leaving);
}

// Only a picture of the page left stays, fading over the new one; a change of tab meanwhile ends it.
void ModernTabView::fadeOut(const QPixmap& leaving)
{
    // A snapshot still fading from an earlier switch is removed at once, so at most one lies over
    // the page.
    delete m_leavingPage;
    auto* picture = new QLabel(m_pageArea);
    picture->setPixmap(leaving);
    // The snapshot covers the page area as it is now and does not follow later resizes.
    picture->setGeometry(m_pageArea->rect());
    // Clicks pass through the fading snapshot to the new page underneath.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* opacity = new QGraphicsOpacityEffect(picture);
    picture->setGraphicsEffect(opacity);
    picture->show();
    picture->raise();
    auto* fade = new QPropertyAnimation(opacity, "opacity", picture);
    fade->setDuration(kPageChangeMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    // The label deletes itself when the fade ends; the animation is its child and also deletes
    // itself once stopped.
    connect(fade, &QAbstractAnimation::finished, picture, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    m_leavingPage = picture;
}
