#include "shared/PageScrollArea.h"

#include "shared/ScrollIndicator.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Holds the page. A layout's least height is the one it has at its narrowest, where its wrapped texts
// take the most lines: the scroll area would keep the page that tall at any width. The column asks for
// no least height of a page whose height follows its width, and the scroll area gives it the height it
// has at the view's width.
class PageColumn : public QWidget {
public:
    explicit PageColumn(QWidget* page)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        page->setAutoFillBackground(false);
    }

    QSize minimumSizeHint() const override
    {
        const QSize least = QWidget::minimumSizeHint();
        return hasHeightForWidth() ? QSize(least.width(), 0) : least;
    }
};

} // namespace

QScrollArea* pageScrollArea(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->viewport()->setAutoFillBackground(false);
    drawAsScrollIndicator(area->verticalScrollBar());
    area->setWidget(new PageColumn(content));
    // Set after: the scroll area fills its widget's background.
    area->widget()->setAutoFillBackground(false);
    return area;
}
