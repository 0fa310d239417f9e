#include "shared/PageScrollArea.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

enum class Page {
    wrappedText, // paragraphs that wrap: its height follows its width
    fixedBlock,  // a block 800 px tall at any width
};

QWidget* makePage(Page kind)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    if (kind == Page::fixedBlock) {
        auto* block = new QWidget(page);
        block->setMinimumHeight(800);
        layout->addWidget(block);
        return page;
    }
    QFont font;
    font.setPixelSize(13);
    for (int index = 0; index < 6; ++index) {
        auto* paragraph = new QLabel(
            QStringLiteral("Words that wrap onto the next line where the page is narrow. ").repeated(3), page);
        paragraph->setFont(font);
        paragraph->setWordWrap(true);
        // As the views set a text that keeps every line: never shorter than its lines.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        paragraph->setSizePolicy(policy);
        layout->addWidget(paragraph);
    }
    layout->addStretch(1);
    return page;
}

struct PageCase {
    const char* name;
    Page page;
    QSize view;
    bool scrolls;
};

class PageScrollArea : public ::testing::TestWithParam<PageCase> {};

// The page is as tall as it is at the view's width, never as at its narrowest, and at least as tall as
// the view: the view scrolls exactly what its width leaves below.
TEST_P(PageScrollArea, ScrollsOnlyWhatTheViewsWidthLeavesBelow)
{
    const PageCase& c = GetParam();
    QWidget* page = makePage(c.page);
    std::unique_ptr<QScrollArea> area(pageScrollArea(page));
    area->resize(c.view);
    area->show();
    QCoreApplication::processEvents();

    const QWidget* viewport = area->viewport();
    const QWidget* column = area->widget();
    EXPECT_EQ(column->width(), viewport->width()) << "never sideways";
    EXPECT_EQ(page->width(), viewport->width());
    const int needed = c.page == Page::fixedBlock ? 800 : page->heightForWidth(viewport->width());
    EXPECT_EQ(column->height(), std::max(needed, viewport->height()));
    EXPECT_EQ(area->verticalScrollBar()->maximum(), std::max(0, needed - viewport->height()));
    EXPECT_EQ(area->verticalScrollBar()->isVisible(), c.scrolls);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageScrollArea,
                         ::testing::Values(PageCase{"WrappedTextInAWideView", Page::wrappedText, {600, 400}, false},
                                           PageCase{"WrappedTextInANarrowView", Page::wrappedText, {160, 400}, true},
                                           PageCase{"FixedBlockInAShortView", Page::fixedBlock, {600, 400}, true},
                                           PageCase{"FixedBlockInATallView", Page::fixedBlock, {600, 1000}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A window that paints its own background, as the pages' windows do.
class PaintedWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::magenta); }
};

TEST(PageScrollAreaLook, ShowsTheWindowsBackgroundThrough)
{
    PaintedWindow window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pageScrollArea(makePage(Page::wrappedText), &window));
    window.resize(600, 400);
    window.show();
    QCoreApplication::processEvents();
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(image.width() - 4, image.height() - 4).name(), QColor(Qt::magenta).name());
}

} // namespace
