/*
 * Checks the welcome page on its own: its Get Started action, centring or scrolling by window
 * height, the optional application icon, how the title fits, and its colours in each scheme.
 * showPage builds a page whose action counts presses, sizes it like the onboarding window unless
 * told otherwise, and runs pending events so the layout is done. Several tests set an application
 * window icon, so the destructor clears it again for the next test.
 */
#include "OnboardingFixture.h"

#include "onboarding/OnboardingWelcomeView.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace {

class OnboardingWelcome : public OnboardingFixture {
protected:
    ~OnboardingWelcome() override { QGuiApplication::setWindowIcon(QIcon()); }

    // The page framed as the onboarding window frames it.
    std::unique_ptr<OnboardingWelcomeView> showPage(QSize size = {600, 800})
    {
        // Every call makes a new page; earlier pages stay alive until the test ends.
        auto page = std::make_unique<OnboardingWelcomeView>([this] { ++getStarted; });
        page->resize(size);
        page->show();
        QCoreApplication::processEvents();
        return page;
    }

    int getStarted = 0;
};

// Each press runs the action once more, and pressing stores nothing.
TEST_F(OnboardingWelcome, GetStartedRunsItsActionOncePerPressAndStoresNothing)
{
    const auto page = showPage();
    click(page->getStartedButton());
    EXPECT_EQ(getStarted, 1);
    click(page->getStartedButton());
    EXPECT_EQ(getStarted, 2);
    EXPECT_TRUE(journal.entries().isEmpty());
    EXPECT_EQ(page->getStartedButton()->text(), QStringLiteral("Get Started"));
}

TEST_F(OnboardingWelcome, ShortContentSitsInTheMiddleAndTallContentScrollsFromTheTop)
{
    // A 256 pixel icon makes the content tall enough that at 800 pixels it may or may not fit, so
    // both branches below are valid outcomes.
    QPixmap icon(256, 256);
    icon.fill(Qt::magenta);
    QGuiApplication::setWindowIcon(QIcon(icon));

    const auto tall = showPage({600, 800});
    QWidget* content = tall->content();
    const QRect used = content->childrenRect();
    QScrollBar* bar = tall->scrollArea()->verticalScrollBar();
    // QRect::bottom is the last row inside the rectangle, hence the -1. With content 800 high and
    // used rows 100 to 699, below = 800 - 699 - 1 = 100, matching 100 above.
    if (used.height() < tall->scrollArea()->viewport()->height()) {
        const int above = used.top();
        const int below = content->height() - used.bottom() - 1;
        EXPECT_LE(std::abs(above - below), 2) << "centred: " << above << " above, " << below << " below";
    } else {
        EXPECT_GT(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), 0) << "starts at the top";
    }

    // At 1600 pixels the content surely fits, so it is centred and the scroll range is empty.
    const auto roomy = showPage({600, 1600});
    const QRect roomyUsed = roomy->content()->childrenRect();
    EXPECT_LE(std::abs(roomyUsed.top() - (roomy->content()->height() - roomyUsed.bottom() - 1)), 2);
    EXPECT_EQ(roomy->scrollArea()->verticalScrollBar()->maximum(), 0);

    // At 400 pixels the content overflows: it scrolls, starts at the top, and keeps no margin
    // above.
    const auto cramped = showPage({600, 400});
    QScrollBar* crampedBar = cramped->scrollArea()->verticalScrollBar();
    EXPECT_GT(crampedBar->maximum(), 0) << "scrolls";
    EXPECT_EQ(crampedBar->value(), 0);
    EXPECT_EQ(cramped->content()->childrenRect().top(), 0) << "no free space above once it scrolls";
}

TEST_F(OnboardingWelcome, WithoutAnIconTheGreetingStartsWithTheTitle)
{
    // With no icon set there is no icon view at all. With even a 64 pixel icon, the view is 120 by
    // 120 and sits above the title.
    QGuiApplication::setWindowIcon(QIcon());
    const auto withoutIcon = showPage();
    EXPECT_EQ(withoutIcon->iconView(), nullptr);

    QPixmap icon(64, 64);
    icon.fill(Qt::magenta);
    QGuiApplication::setWindowIcon(QIcon(icon));
    const auto withIcon = showPage();
    ASSERT_NE(withIcon->iconView(), nullptr);
    EXPECT_EQ(withIcon->iconView()->size(), QSize(120, 120));
    EXPECT_LT(withIcon->iconView()->mapTo(withIcon.get(), QPoint()).y(),
              withIcon->titleLabel()->mapTo(withIcon.get(), QPoint()).y());
}

// The title keeps to one line in type down to three quarters of its size; narrower than that, it keeps its
// size on two lines at most.
TEST_F(OnboardingWelcome, TheTitleKeepsToOneLineInSmallerTypeElseToTwoWhileTheOtherTextsWrapFreely)
{
    const auto page = showPage();
    QLabel* title = page->titleLabel();
    // line is one line's height and full is the whole title's width in its own font; the
    // heightForWidth checks below are measured against these.
    const int line = title->fontMetrics().lineSpacing();
    const int full = title->fontMetrics().horizontalAdvance(title->text());
    EXPECT_EQ(title->heightForWidth(full + 1), line) << "one line at its size";
    // At 85 percent of the full width the title still takes one line, in smaller type: lower than
    // a line but more than half of one.
    const int smaller = title->heightForWidth(full * 85 / 100);
    EXPECT_LT(smaller, line) << "one line in smaller type";
    EXPECT_GT(smaller, line / 2);
    // At half the width even smaller type is not enough, so the title wraps onto two lines at its
    // own size.
    EXPECT_EQ(title->heightForWidth(full / 2), 2 * line) << "two lines at its size";
    EXPECT_LE(title->height(), line) << "one line on the page";

    // The text is made far too long to fit on one line, so the height must stop at two lines.
    title->setText(QString(QStringLiteral("Willkommen bei QuillmothAI ")).repeated(6));
    // The layout is activated so the title's width reflects the new text before heightForWidth is
    // asked at that width.
    page->content()->layout()->activate();
    QCoreApplication::processEvents();
    EXPECT_EQ(title->heightForWidth(title->width()), 2 * line) << "cut after its second line";

    // The feature descriptions keep every line.
    for (FeatureRow* row : page->findChildren<FeatureRow*>()) {
        QLabel* description = row->descriptionLabel();
        // Each description is at least as tall as its text needs at its width, so no line is cut
        // off.
        EXPECT_GE(description->height(), description->heightForWidth(description->width()));
    }
    EXPECT_EQ(page->findChildren<FeatureRow*>().size(), 3);
}

TEST_F(OnboardingWelcome, TextsFollowTheColourScheme)
{
    // Each scheme is paired with the title colour it should give.
    for (const auto& [scheme, text] : {std::pair{ColorTheme::Scheme::Dark, QColor(Qt::white)},
                                       std::pair{ColorTheme::Scheme::Light, QColor(Qt::black)}}) {
        ColorTheme::setColorScheme(scheme);
        const auto page = showPage();
        EXPECT_EQ(page->titleLabel()->palette().color(QPalette::WindowText), text);
        const QImage image = page->grab().toImage();
        // The background is sampled at pixel (4, 4), near the corner, where no text is drawn.
        const QColor background = image.pixelColor(4, 4);
        EXPECT_EQ(background.rgb(),
                  scheme == ColorTheme::Scheme::Dark ? colorFromHex("#1D1D1D").rgb() : QColor(Qt::white).rgb());
    }
}

} // namespace
