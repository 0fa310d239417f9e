// Grabs each face of the bar over a desktop-like backdrop into the build folder, to be looked at.
#include "popbar/PopBarView.h"

#include "BarRecorder.h"
#include "ManualScheduler.h"
#include "popbar/BarRow.h"
#include "popbar/DropDownPicker.h"
#include "popbar/FullBarFace.h"
#include "popbar/OverflowRow.h"
#include "popbar/PopBarViewButton.h"
#include "shared/ColorTheme.h"
#include "widgets/BarIconTile.h"
#include "widgets/TextInputView.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds real PopBarViews on BarRecorder's services and a ManualScheduler and writes a PNG for
// each face; the only checks are that animations settle and files save.
class PopBarScreenshots : public ::testing::Test, protected BarRecorder {
protected:
    // Five bar actions take their titles from their icons.
    std::unique_ptr<PopBarView> makeView(const QString& text, int moreCount, bool customEdit = false)
    {
        const QStringList icons{"symbol:waveform", "symbol:character.book.closed.fill", "symbol:pencil",
                                "symbol:face.smiling", "symbol:checkmark.seal"};
        QList<PerformAction> bar;
        // mid(7) drops the seven-character "symbol:" prefix, so "symbol:pencil" gets the title
        // "pencil".
        for (const QString& icon : icons)
            bar.append(action(icon.mid(7), true, icon));
        const QStringList moreTitles{"Summarize", "Simplify", "Explain this", "List key takeaways"};
        QList<PerformAction> more;
        // Titles repeat after four through i % 4: a moreCount of 6 would give Summarize, Simplify,
        // Explain this, List key takeaways, Summarize, Simplify.
        for (int i = 0; i < moreCount; ++i)
            more.append(action(moreTitles.at(i % moreTitles.size()), true, QStringLiteral("symbol:doc.plaintext")));
        SelectedTextContext ctx;
        ctx.Text = text;
        auto view = std::make_unique<PopBarView>(bar, more, ctx, nullptr, customEdit, services(), scheduler);
        // A translucent background keeps the view's alpha in the grab, so the backdrop painted in
        // save shows through it.
        view->setAttribute(Qt::WA_TranslucentBackground);
        view->show();
        return view;
    }

    // The view over a busy backdrop, so that its translucency shows, at twice the size.
    static void save(QWidget& view, const QString& name)
    {
        // Runs pending layout and paint events and flushes deferred deletes, so a face replaced
        // just before is gone from the grab.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Faces change size (list open, loading row), so the view is fitted to the current face
        // before each grab.
        view.adjustSize();
        const QPixmap shot = view.grab();
        // The canvas is the shot plus 40 each way, and the shot is drawn at (20, 20): a 20-pixel
        // border of backdrop on every side.
        QImage canvas(shot.size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        QLinearGradient desktop(0, 0, canvas.width(), canvas.height());
        desktop.setColorAt(0, QColor(70, 110, 160));
        desktop.setColorAt(1, QColor(220, 200, 170));
        painter.fillRect(canvas.rect(), desktop);
        painter.setPen(QColor(30, 30, 30));
        // Lines of text every 14 pixels from y 12 make the backdrop busy, so translucent parts are
        // easy to see.
        for (int y = 12; y < canvas.height(); y += 14)
            painter.drawText(4, y, QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(4));
        painter.drawPixmap(20, 20, shot);
        painter.end();
        // POPBAR_ARTEFACTS is a macro naming the output folder, created here if missing.
        const QString folder = QStringLiteral(POPBAR_ARTEFACTS);
        QDir().mkpath(folder);
        // ASSERT fails the test when the file can't be written.
        const QImage doubled = canvas.scaled(canvas.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        ASSERT_TRUE(doubled.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    static void settle(QWidget& view)
    {
        // A face replaced while waiting goes, with its animations.
        for (QPointer<QAbstractAnimation> animation : view.findChildren<QAbstractAnimation*>()) {
            // A loop count of -1 means an animation loops forever and never stops, so only finite
            // ones are waited on; the QPointer turns null when the animation is deleted with its
            // face, which counts as done too.
            if (animation && animation->loopCount() != -1) {
                EXPECT_TRUE(QTest::qWaitFor(
                    [animation] { return !animation || animation->state() == QAbstractAnimation::Stopped; }));
            }
        }
    }

    ManualScheduler scheduler;
};

} // namespace

TEST_F(PopBarScreenshots, EveryFace)
{
    {
        auto view = makeView(QStringLiteral("two words"), 4);
        save(*view, QStringLiteral("full-bar"));
        // One enter event serves both the tile and the list row below, with the same local, scene
        // and global position.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        PopBarViewButton* hovered = view->findChildren<PopBarViewButton*>().at(1);
        QCoreApplication::sendEvent(hovered, &enter);
        settle(*view);
        save(*view, QStringLiteral("full-bar-hovered"));
        // The list is opened through the model; processEvents lets the view build the picker
        // before findChild looks for it.
        view->model().setShowDropdown(true);
        QCoreApplication::processEvents();
        auto* picker = view->findChild<DropDownPicker*>();
        QCoreApplication::sendEvent(picker->findChildren<OverflowRow*>().at(1), &enter);
        save(*view, QStringLiteral("full-bar-list-below"));
    }
    {
        // Without room below, the list's room is kept above the row; the flag is set back for the
        // blocks that follow.
        listFitsBelow = false;
        auto view = makeView(QStringLiteral("two words"), 4);
        save(*view, QStringLiteral("full-bar-room-above"));
        view->model().setShowDropdown(true);
        save(*view, QStringLiteral("full-bar-list-above"));
        listFitsBelow = true;
    }
    {
        auto view = makeView(QStringLiteral("word"), 4);
        save(*view, QStringLiteral("compact"));
    }
    {
        auto view = makeView(QStringLiteral("two words"), 0);
        // An action without behaviour leaves the bar loading; two ticks show two dots in the shot.
        view->model().runButtonAction(action(QStringLiteral("slow"), false));
        view->model().tickDots();
        view->model().tickDots();
        QCoreApplication::processEvents();
        settle(*view); // the label fades in
        save(*view, QStringLiteral("loading"));
    }
    {
        auto view = makeView(QStringLiteral("two words"), 4, true);
        save(*view, QStringLiteral("smart-edit-empty"));
        // Typing into the real line edit replaces the placeholder with text.
        QTest::keyClicks(view->findChild<QLineEdit*>(), QStringLiteral("Make it sound friendlier"));
        save(*view, QStringLiteral("smart-edit-typed"));
    }
}

TEST_F(PopBarScreenshots, GlowsInBothSchemes)
{
    for (const auto& [scheme, name] : {std::pair{ColorTheme::Scheme::Light, QStringLiteral("light")},
                                       std::pair{ColorTheme::Scheme::Dark, QStringLiteral("dark")}}) {
        // The colour scheme is process-wide, so each pass sets it before building its views.
        ColorTheme::setColorScheme(scheme);
        {
            auto view = makeView(QStringLiteral("two words"), 4);
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(view->findChildren<PopBarViewButton*>().at(1), &enter);
            settle(*view);
            save(*view, QStringLiteral("glow-tile-hovered-") + name);
        }
        {
            auto view = makeView(QStringLiteral("two words"), 4, true);
            // The pulse at its brightest.
            view->findChild<QSequentialAnimationGroup*>()->setCurrentTime(1500);
            save(*view, QStringLiteral("glow-smart-edit-") + name);
        }
    }
    // Set back to Dark so the tests that follow run under a known scheme.
    ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
}
