/*
 * Drives `WebSearchPopupView` with a `FakeWebPage` and a `FakeUrlOpener`. The test sets the page's
 * current URL and fires its start and finish by hand, and the opener records every URL it is asked
 * to open. The fixture keeps a raw pointer to the page after giving it to the view, so that
 * pointer is valid only while `view` lives. Closing is seen only through the callback counter
 * `closes`. The page loads on the first show, not at construction.
 */
#include "answer/WebSearchPopupView.h"

#include "fakes/FakeUrlOpener.h"
#include "fakes/FakeWebPage.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The header test expects this URL's host, duckduckgo.com.
const QUrl kSearch(QStringLiteral("https://duckduckgo.com/?q=moth&iax=images&ia=images"));

class WebSearchPopupViewTest : public ::testing::Test {
protected:
    WebSearchPopupViewTest()
    {
        auto fake = std::make_unique<FakeWebPage>();
        // The pointer is taken before the move, because `fake` is empty after `std::move`.
        page = fake.get();
        view = std::make_unique<WebSearchPopupView>(kSearch, true, std::move(fake), opener, [this] { ++closes; });
    }

    FakeUrlOpener opener;
    FakeWebPage* page = nullptr;
    int closes = 0;
    // `view` is declared last, so it is destroyed first, before the opener and the counter its
    // callback uses.
    std::unique_ptr<WebSearchPopupView> view;
};

TEST_F(WebSearchPopupViewTest, LoadsTheSearchOnceWhenShown)
{
    EXPECT_TRUE(page->loads.isEmpty());
    view->show();
    EXPECT_EQ(page->loads, QList<QUrl>{kSearch});

    // Shown again, and after the user followed a link: the page the user went to stays.
    view->hide();
    // Setting `current` stands for a link the user followed; showing the view again must not
    // reload the search.
    page->current = QUrl(QStringLiteral("https://example.com/followed"));
    view->show();
    EXPECT_EQ(page->loads, QList<QUrl>{kSearch});
}

TEST_F(WebSearchPopupViewTest, IndicatorFollowsEveryNavigationAndFailure)
{
    view->show();
    EXPECT_TRUE(view->isLoading());
    EXPECT_TRUE(view->loadingIndicator()->isVisible());

    page->start();
    page->finish(true);
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(view->loadingIndicator()->isVisible());

    // A link followed, then a host that cannot be reached: on at the start, off at the failure.
    QSignalSpy changes(view.get(), &WebSearchPopupView::isLoadingChanged);
    page->start();
    EXPECT_TRUE(view->loadingIndicator()->isVisible());
    page->finish(false);
    EXPECT_FALSE(view->isLoading());
    EXPECT_FALSE(view->loadingIndicator()->isVisible());
    // Exactly two changes: loading turns on at the start and off at the failure.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(view->isVisible());
    // A failed load neither hides the view nor closes the panel.
    EXPECT_EQ(closes, 0);
}

TEST_F(WebSearchPopupViewTest, OpensTheSearchItWasOpenedWithInTheBrowser)
{
    view->show();
    page->current = QUrl(QStringLiteral("https://example.com/followed"));
    QTest::mouseClick(view->openInBrowserButton(), Qt::LeftButton);
    // The button opens the URL the view was built with, not the page's current one.
    EXPECT_EQ(opener.opened, QList<QUrl>{kSearch});
    EXPECT_EQ(closes, 0);
}

TEST_F(WebSearchPopupViewTest, CloseButtonClosesThePanel)
{
    view->show();
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST_F(WebSearchPopupViewTest, HeaderShowsTheHostOrTheWholeAddress)
{
    view->show();
    const QList<QLabel*> labels = view->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == QStringLiteral("duckduckgo.com"); }));
    // For an address without a host, `hostText` returns the whole URL.
    EXPECT_EQ(WebSearchPopupView::hostText(QUrl(QStringLiteral("file:///tmp/page.html"))),
              QStringLiteral("file:///tmp/page.html"));
    view->grab().save(QDir::temp().filePath(QStringLiteral("web-search-popup.png")));
}

// Without a page (its engine cannot start) the page area says so; nothing loads, the browser
// button still opens the search.
TEST(WebSearchPopupViewWithoutPage, SaysTheWebViewCouldNotStart)
{
    FakeUrlOpener opener;
    // The page is null here, as when its engine cannot start.
    WebSearchPopupView view(kSearch, true, nullptr, opener, [] {});
    view.show();
    auto* failure = view.findChild<QLabel*>(QStringLiteral("pageFailure"));
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isVisible());
    EXPECT_TRUE(failure->text().startsWith(QStringLiteral("The web view could not start.")));
    EXPECT_FALSE(view.isLoading());
    EXPECT_FALSE(view.loadingIndicator()->isVisible());
    QTest::mouseClick(view.openInBrowserButton(), Qt::LeftButton);
    EXPECT_EQ(opener.opened, QList<QUrl>{kSearch});
    view.grab().save(QDir::temp().filePath(QStringLiteral("web-search-popup-failure.png")));
}

} // namespace
