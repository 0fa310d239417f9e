#include "settings/ModernTabView.h"

#include "settings/CustomTabStyle.h"
#include "shared/LiquidGlass.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The strip's glass background.
class TabStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        LiquidGlassModifier{10}.paint(painter, QRectF(rect()), false);
    }
};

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
        auto* button = new CustomTabStyle(tabs.at(index).title, tabs.at(index).image, index == m_selection.get(),
                                          m_strip);
        stripLayout->addWidget(button, 1);
        connect(button, &CustomTabStyle::clicked, this, [this, index] { select(index); });
        m_buttons.append(button);
    }
    showPage();
}

void ModernTabView::select(int index)
{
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
    // The page of the tab left goes at once, and with it everything it observed.
    delete m_page;
    m_page = m_content();
    m_pageArea->layout()->addWidget(m_page);
    m_page->show();
}
