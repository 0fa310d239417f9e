/*
 * Drives PopBarView through real Qt events (clicks, enter and leave, wheel and keys) and checks
 * the log BarRecorder writes, the face shown and the sizes each face takes. makeView builds bar
 * actions named bar0, bar1 and so on, overflow actions named more0 onward, and a logging onClick,
 * then shows the view. redraw runs pending events so that face changes made by the model reach the
 * widgets. Hover delays come from the ManualScheduler, moved by hand. The last tests check
 * TextInputView and the iconImage cache on their own.
 */
#include "popbar/PopBarView.h"

#include "BarRecorder.h"
#include "ManualScheduler.h"
#include "popbar/BarRow.h"
#include "popbar/DropDownPicker.h"
#include "popbar/FullBarFace.h"
#include "popbar/OverflowRow.h"
#include "popbar/PopBarViewButton.h"
#include "popbar/SmartEditFace.h"
#include "widgets/BarIconTile.h"
#include "widgets/IconImage.h"
#include "widgets/TextInputView.h"

#include <QCursor>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

class PopBarViewTest : public ::testing::Test, protected BarRecorder {
protected:
    // Widgets shown under the pointer get an enter event; keep the pointer away from the bar.
    void SetUp() override { QCursor::setPos(-1000, -1000); }

    // isLoading holds a raw pointer into the view's model, valid only while the returned view
    // lives.
    std::unique_ptr<PopBarView> makeView(const QString& text, int barCount, int moreCount, bool customEdit = false)
    {
        QList<PerformAction> bar;
        for (int i = 0; i < barCount; ++i)
            bar.append(action(QStringLiteral("bar%1").arg(i)));
        QList<PerformAction> more;
        for (int i = 0; i < moreCount; ++i)
            more.append(action(QStringLiteral("more%1").arg(i)));
        SelectedTextContext ctx;
        ctx.Text = text;
        auto view = std::make_unique<PopBarView>(
            bar, more, ctx, [this] { log.push_back("onClick"); }, customEdit, services(), scheduler);
        isLoading = [model = &view->model()] { return model->isLoading(); };
        view->show();
        return view;
    }

    // Lets the view draw the state changes of this turn.
    static void redraw() { QCoreApplication::processEvents(); }

    // qobject_cast yields null while the current face is not a FullBarFace, as with the compact or
    // loading face.
    static FullBarFace* fullFace(PopBarView& view) { return qobject_cast<FullBarFace*>(view.faceWidget()); }

    static QList<PopBarViewButton*> buttons(PopBarView& view) { return view.findChildren<PopBarViewButton*>(); }

    ManualScheduler scheduler;
};

} // namespace

TEST_F(PopBarViewTest, ClickOnABarButtonRunsItsActionOnce)
{
    auto view = makeView(QStringLiteral("two words"), 3, 0);
    ASSERT_EQ(buttons(*view).size(), 3);
    // Clicking the middle of three buttons must run bar1 alone, and only once.
    QTest::mouseClick(buttons(*view).at(1), Qt::LeftButton);
    redraw();
    const std::vector<std::string> expected{"onClick", "complete bar1 on two words, loading on",
                                            "hide original, loading off"};
    EXPECT_EQ(log, expected);
    // The behaviour ends loading within the click, so the bar is back on its full face.
    EXPECT_EQ(view->face(), PopBarFace::Full);
}

TEST_F(PopBarViewTest, RowClickInTheListRunsItsActionOnceAndLeavesTheBarOpen)
{
    auto view = makeView(QStringLiteral("two words"), 5, 3);
    // Set first, to show that a list row, like a button, leaves a menu pause alone.
    pause.setPause(true);
    BarIconTile* more = fullFace(*view)->row()->moreButton();
    ASSERT_NE(more, nullptr);
    QTest::mouseClick(more, Qt::LeftButton);
    redraw();
    ASSERT_TRUE(view->model().showDropdown());
    DropDownPicker* picker = fullFace(*view)->picker();
    ASSERT_NE(picker, nullptr);
    // The open list adds 40 per action under the 44-high row: three actions give 120.
    EXPECT_EQ(view->height(), 44 + 120);

    const QList<OverflowRow*> rows = picker->findChildren<OverflowRow*>();
    ASSERT_EQ(rows.size(), 3);
    QTest::mouseClick(rows.at(1), Qt::LeftButton);
    // A list row runs only the action's behaviour: unlike a bar button, there is no onClick and no
    // hiding of the original.
    EXPECT_EQ(log, std::vector<std::string>{"complete more1 on two words, loading on"}); // no onClick, no hide
    EXPECT_FALSE(view->model().showDropdown());
    EXPECT_FALSE(view->model().isLoading());
    EXPECT_TRUE(pause.pause());
    redraw();
    // The closed picker goes through a deferred delete, flushed here so that the null check sees
    // it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fullFace(*view)->picker(), nullptr);
    EXPECT_EQ(view->height(), 44);
}

// The list's room is 40 per action, at most 180, and its rows are 50 high: the last of them is partly
// hidden until the user scrolls.
TEST_F(PopBarViewTest, ListRowsAreTallerThanTheirRoomAndTheListScrolls)
{
    struct Case {
        int count;
        int room;
    };
    // The room is 40 per action capped at 180: 1 gives 40, 3 gives 120, 5 would be 200 and is cut
    // to 180, as is 6.
    for (const Case c : {Case{1, 40}, Case{3, 120}, Case{5, 180}, Case{6, 180}}) {
        SCOPED_TRACE(c.count);
        auto view = makeView(QStringLiteral("two words"), 5, c.count);
        view->model().setShowDropdown(true);
        redraw();
        DropDownPicker* picker = fullFace(*view)->picker();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->height(), c.room);
        const QList<OverflowRow*> rows = picker->findChildren<OverflowRow*>();
        ASSERT_EQ(rows.size(), c.count);
        for (const OverflowRow* row : rows)
            EXPECT_EQ(row->height(), 50);
        // The last row's bottom in picker coordinates: with 50-high rows, three of them end at
        // 150, below the 120 of room.
        const auto bottomOfLastRow = [&] { return rows.last()->mapTo(picker, QPoint(0, rows.last()->height())).y(); };
        EXPECT_GT(bottomOfLastRow(), c.room) << "the last row is partly hidden";

        QWidget* viewport = picker->findChild<QScrollArea*>()->viewport();
        const QPointF inside(10, 10);
        // A -1200 vertical angle delta scrolls down far enough to reach the end for every count
        // here.
        QWheelEvent wheel(inside, viewport->mapToGlobal(inside), QPoint(), QPoint(0, -1200), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        // At the end of the scroll range the last row's bottom lines up with the bottom of the
        // room.
        EXPECT_EQ(bottomOfLastRow(), c.room) << "scrolled to the end, it shows whole";
    }
}

TEST_F(PopBarViewTest, RowHoverLightsOneRowAndAReopenedListNone)
{
    auto view = makeView(QStringLiteral("two words"), 5, 2);
    view->model().setShowDropdown(true);
    redraw();
    DropDownPicker* picker = fullFace(*view)->picker();
    const QList<OverflowRow*> rows = picker->findChildren<OverflowRow*>();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Only the second row gets the enter event, so only it should light.
    QCoreApplication::sendEvent(rows.at(1), &enter);
    EXPECT_FALSE(rows.at(0)->isHighlighted());
    EXPECT_TRUE(rows.at(1)->isHighlighted());

    view->model().setShowDropdown(false);
    redraw();
    view->model().setShowDropdown(true);
    redraw();
    DropDownPicker* reopened = fullFace(*view)->picker();
    ASSERT_NE(reopened, nullptr);
    // After closing and reopening, the picker's state manager holds no hovered option, so the
    // earlier highlight is not kept.
    EXPECT_FALSE(reopened->stateManager().hoveredOptionId().has_value());
}

TEST_F(PopBarViewTest, ClickAroundTheBarClosesItButNotOnTheLeadingIcon)
{
    listFitsBelow = false; // room for the list stays reserved above the row
    auto view = makeView(QStringLiteral("two words"), 5, 2);
    FullBarFace* face = fullFace(*view);
    // Room for two actions kept above makes the face 44 + 2 × 40 = 124 high, with the row starting
    // 40 above its bottom, at 84.
    EXPECT_EQ(face->height(), 44 + 80);
    EXPECT_EQ(face->row()->y(), 44 + 80 - 40);
    // (20, 20) in the row falls on the leading icon, which takes the click without closing the
    // bar.
    QTest::mouseClick(face->row(), Qt::LeftButton, {}, QPoint(20, 20)); // the leading icon
    EXPECT_TRUE(log.empty());
    // (10, 10) on the face lies in the room kept above the row, so the click closes the bar
    // through the services.
    QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(10, 10)); // the reserved room above
    EXPECT_EQ(log, std::vector<std::string>{"close"});
}

TEST_F(PopBarViewTest, HoverShowsTheTitlePopoverAfterTheDelay)
{
    auto view = makeView(QStringLiteral("two words"), 2, 0);
    PopBarViewButton* button = buttons(*view).first();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The look changes at once, while the popover waits for the 200 ms hover delay.
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->hoveredLook());
    EXPECT_FALSE(button->isPopoverShown());
    scheduler.advance(200);
    EXPECT_TRUE(button->isPopoverShown());
    QEvent leave(QEvent::Leave);
    // Leaving drops the look at once, but the popover stays until 200 ms more have passed.
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_FALSE(button->hoveredLook());
    scheduler.advance(200);
    EXPECT_FALSE(button->isPopoverShown());
}

TEST_F(PopBarViewTest, CompactButtonTurnsIntoTheFullBar)
{
    auto view = makeView(QStringLiteral(" word\n"), 2, 0);
    EXPECT_EQ(view->face(), PopBarFace::Compact);
    // The compact face is a 40 by 40 circle.
    EXPECT_EQ(view->sizeHint(), QSize(40, 40));
    QTest::mouseClick(view->faceWidget(), Qt::LeftButton);
    redraw();
    EXPECT_EQ(view->face(), PopBarFace::Full);
    EXPECT_EQ(buttons(*view).size(), 2);
    // 6 of padding on each side around three 40-wide tiles, though only two of them are action
    // buttons.
    EXPECT_EQ(view->sizeHint(), QSize(6 + 3 * 40 + 6, 44));
}

TEST_F(PopBarViewTest, ReturnInTheSmartEditInputSubmitsEvenWhenEmpty)
{
    auto view = makeView(QStringLiteral("some text"), 5, 0, true);
    ASSERT_EQ(view->face(), PopBarFace::SmartEdit);
    auto* field = view->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // Shift+Return must not submit: nothing is logged.
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(log.empty());
    QTest::keyClick(field, Qt::Key_Return);
    redraw();
    // The behaviour finishes within the key press, so the loading face comes and goes in the same
    // turn and the smart edit face is back.
    EXPECT_EQ(view->face(), PopBarFace::SmartEdit); // the loading row came and went within the turn
    const std::vector<std::string> expected{"onClick", "ai quillmothai.action.custom(prompt: \"\") on some text",
                                            "hide original, loading off"};
    EXPECT_EQ(log, expected);

    log.clear();
    QTest::keyClicks(field, QStringLiteral("Shorter"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1], "ai quillmothai.action.custom(prompt: \"shorter\") on some text");
    EXPECT_EQ(field->text(), QStringLiteral("Shorter"));
}

TEST_F(PopBarViewTest, SmartEditFaceLeavingTheScreenIsReported)
{
    auto view = makeView(QStringLiteral("some text"), 1, 0, true);
    // Hiding the view takes the smart edit face off screen, which is reported through the services
    // as "smart edit gone".
    view->hide();
    EXPECT_EQ(log, std::vector<std::string>{"smart edit gone"});
}

TEST_F(PopBarViewTest, ActionWithoutBehaviourShowsTheLoadingRowUntilStop)
{
    auto view = makeView(QStringLiteral("two words"), 0, 0);
    // Run on the model directly with an action that never ends; redraw lets the view swap in the
    // loading face.
    view->model().runButtonAction(action("slow", false));
    redraw();
    EXPECT_EQ(view->face(), PopBarFace::Loading);
    // The loading row is 150 wide.
    EXPECT_EQ(view->sizeHint().width(), 150);
    // The stop button is found as a QAbstractButton under the face widget.
    auto* stop = view->faceWidget()->findChild<QAbstractButton*>();
    ASSERT_NE(stop, nullptr);
    QTest::mouseClick(stop, Qt::LeftButton);
    redraw();
    EXPECT_EQ(view->face(), PopBarFace::Full);
}

TEST(TextInputView, PlaceholderOnlyWhileEmpty)
{
    // Counts calls of the submit callback; typing one character must not make any.
    int submits = 0;
    TextInputView input(QStringLiteral("Type here ..."), true, [&] { ++submits; });
    input.resize(input.sizeHint());
    input.show();
    EXPECT_TRUE(input.isPlaceHolderShown());
    QTest::keyClicks(input.findChild<QLineEdit*>(), QStringLiteral("a"));
    EXPECT_FALSE(input.isPlaceHolderShown());
    EXPECT_EQ(input.text(), QStringLiteral("a"));
    EXPECT_EQ(submits, 0);
}

TEST(IconImage, DrawsActionIconsAndSymbolsInWhite)
{
    // Counts pixels more than half opaque whose red channel is above 200.
    const auto whitePixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qAlpha(image.pixel(x, y)) > 128 && qRed(image.pixel(x, y)) > 200 ? 1 : 0;
        return count;
    };
    // The third argument sets the image side and the fourth scales it, so scale 2 doubles the
    // pixels; the three calls cover the "symbol:" form, the "text:" form and a bare symbol name.
    EXPECT_GT(whitePixels(iconImage(QStringLiteral("symbol:sparkles"), 20, 40, 1)), 20);
    EXPECT_GT(whitePixels(iconImage(QStringLiteral("text:AI"), 20, 40, 1)), 10);
    EXPECT_GT(whitePixels(symbolImage(QStringLiteral("xmark.circle.fill"), 14, 26, 2)), 40);
    // A plain symbol has no frame: nothing but the symbol is drawn.
    const QImage plain = iconImage(QStringLiteral("star"), 20, 40, 1);
    EXPECT_GT(whitePixels(plain), 10);
    // A bare name draws no frame, so the pixel at (12, 12), off the symbol, stays fully
    // transparent.
    EXPECT_EQ(qAlpha(plain.pixel(12, 12)), 0);
}

// Every bar draws the same few icons: each is drawn once for its size and scale, and kept.
TEST(IconImage, EachIconIsDrawnOnceForItsSizeAndScale)
{
    const QImage first = iconImage(QStringLiteral("symbol:sparkles"), 20, 40, 1);
    // The same name, sizes and scale give back the kept image: an equal cacheKey means the same
    // image data, not a fresh drawing.
    EXPECT_EQ(iconImage(QStringLiteral("symbol:sparkles"), 20, 40, 1).cacheKey(), first.cacheKey());
    // Scale 2 of a 40 side gives 80 by 80, and a side of 30 gives 30 by 30.
    EXPECT_EQ(iconImage(QStringLiteral("symbol:sparkles"), 20, 40, 2).size(), QSize(80, 80));
    EXPECT_EQ(iconImage(QStringLiteral("symbol:sparkles"), 20, 30, 1).size(), QSize(30, 30));
    // A different second argument or a different icon name gives a different image.
    EXPECT_NE(iconImage(QStringLiteral("symbol:sparkles"), 14, 40, 1), first);
    EXPECT_NE(iconImage(QStringLiteral("text:AI"), 20, 40, 1), first);
}
