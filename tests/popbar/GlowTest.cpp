// The glows of the bar, looked at pixel by pixel: a glow comes from the alpha of what is painted and
// spreads past the painted widget's bounds.
#include "widgets/Glow.h"

#include "BarRecorder.h"
#include "ManualScheduler.h"
#include "popbar/PopBarView.h"
#include "shared/ColorTheme.h"
#include "widgets/BarIconTile.h"
#include "widgets/GlowEffect.h"
#include "widgets/TextInputView.h"

#include <QCursor>
#include <QPainter>
#include <QSequentialAnimationGroup>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A black stage, so that any light on it is glow.
std::unique_ptr<QWidget> blackStage(QSize size)
{
    auto stage = std::make_unique<QWidget>();
    QPalette black = stage->palette();
    black.setColor(QPalette::Window, Qt::black);
    stage->setPalette(black);
    stage->setAutoFillBackground(true);
    stage->setFixedSize(size);
    return stage;
}

// A square of white at a given alpha.
class Swatch : public QWidget {
public:
    Swatch(int alpha, QWidget* parent)
        : QWidget(parent)
        , m_alpha(alpha)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(255, 255, 255, m_alpha)); }

private:
    int m_alpha;
};

// True when the colour is a shade of the accent: its blue leads, then red, then green.
bool isAccentShade(const QColor& colour)
{
    return colour.blue() > colour.red() && colour.red() > colour.green();
}

} // namespace

TEST(Glow, OnAHighDensityScreenTheGlowSurroundsTheWholeShape)
{
    const int side = 40;
    const int radius = 12;
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::white);
    square.setDevicePixelRatio(2);
    const QImage glow = glowImage(square, radius, Qt::red);
    const int reach = glowReach(radius);
    ASSERT_EQ(glow.size(), QSize(side + 2 * reach, side + 2 * reach));
    EXPECT_EQ(glow.devicePixelRatio(), 2);
    // The blur fades out inside the image: its outermost pixels are dark.
    EXPECT_EQ(qAlpha(glow.pixel(0, glow.height() / 2)), 0);
    // The middle of the square's right and bottom edges glow as strongly as the middle of its left edge.
    const int middle = reach + side / 2;
    const int left = qAlpha(glow.pixel(reach, middle));
    EXPECT_GT(left, 0);
    EXPECT_EQ(qAlpha(glow.pixel(reach + side - 1, middle)), left);
    EXPECT_EQ(qAlpha(glow.pixel(middle, reach + side - 1)), left);
}

TEST(GlowEffect, GlowsPastTheWidgetInTheColourScaledByWhatItPaints)
{
    // Pixels 1 and 3 points right of the swatch, beside its middle.
    const auto glowBeside = [](int alpha) {
        auto stage = blackStage(QSize(100, 60));
        auto* swatch = new Swatch(alpha, stage.get());
        swatch->setGeometry(30, 10, 40, 40);
        swatch->setGraphicsEffect(new GlowEffect(6, ColorTheme::accent()));
        stage->show();
        const QImage shot = stage->grab().toImage();
        return std::pair{shot.pixelColor(70, 30), shot.pixelColor(72, 30)};
    };
    const auto [opaqueNear, opaqueFar] = glowBeside(255);
    const auto [faintNear, faintFar] = glowBeside(25);
    EXPECT_TRUE(isAccentShade(opaqueNear)) << opaqueNear.name().toStdString();
    EXPECT_GT(opaqueNear.blue(), opaqueFar.blue()); // it fades with the distance
    EXPECT_GT(opaqueFar.blue(), 0);
    // A tenth of the alpha, a tenth of the glow.
    EXPECT_NEAR(faintNear.blue(), opaqueNear.blue() * 25 / 255.0, 2);
    EXPECT_GT(faintNear.blue(), 0);
}

TEST(BarIconTile, HoveredTileGlowsFromItsBackgroundIntoItsNeighbours)
{
    QCursor::setPos(-1000, -1000);
    auto stage = blackStage(QSize(120, 40));
    QList<BarIconTile*> tiles;
    for (int i = 0; i < 3; ++i) {
        tiles.append(new BarIconTile(QStringLiteral("symbol:star"), 20, stage.get()));
        tiles.last()->move(40 * i, 0);
    }
    stage->show();
    // Beside the middle tile's side edges, in its neighbours and further from its icon than the icon's
    // glow reaches: only the glow of the tile's square background lights them.
    const auto sides = [&stage] {
        const QImage shot = stage->grab().toImage();
        return std::pair{shot.pixelColor(39, 20), shot.pixelColor(80, 20)};
    };
    const auto [idleLeft, idleRight] = sides();
    EXPECT_EQ(idleLeft, QColor(Qt::black));
    EXPECT_EQ(idleRight, QColor(Qt::black));

    tiles[1]->setHoveredLook(true);
    QTest::qWait(400); // the look's animation
    const auto [left, right] = sides();
    for (const QColor& lit : {left, right}) {
        EXPECT_GT(lit.blue(), 2) << lit.name().toStdString();
        EXPECT_TRUE(isAccentShade(lit)) << lit.name().toStdString();
    }

    tiles[1]->setHoveredLook(false);
    QTest::qWait(400);
    const auto [leftAfter, rightAfter] = sides();
    EXPECT_EQ(leftAfter, QColor(Qt::black));
    EXPECT_EQ(rightAfter, QColor(Qt::black));
}

TEST(SmartEditFace, GlowSpreadsPastTheFrameOnEverySide)
{
    QCursor::setPos(-1000, -1000);
    BarRecorder recorder;
    ManualScheduler scheduler;
    SelectedTextContext ctx;
    ctx.Text = QStringLiteral("two words");
    PopBarView view({}, {}, ctx, nullptr, true, recorder.services(), scheduler);
    view.setAttribute(Qt::WA_TranslucentBackground);
    view.show();
    auto* input = view.findChild<TextInputView*>();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->size(), QSize(300, 50));
    view.findChild<QSequentialAnimationGroup*>()->setCurrentTime(1500); // the pulse at its brightest

    const QImage shot = view.grab().toImage();
    const QRect frame(input->mapTo(&view, QPoint(0, 0)), input->size());
    const QPoint centre = frame.center();
    // Two points out from the middle of each side of the frame.
    for (const QPoint& outside : {QPoint(frame.left() - 2, centre.y()), QPoint(frame.right() + 2, centre.y()),
                                  QPoint(centre.x(), frame.top() - 2), QPoint(centre.x(), frame.bottom() + 2)}) {
        ASSERT_TRUE(shot.rect().contains(outside)) << outside.x() << "," << outside.y();
        const QColor glow = shot.pixelColor(outside);
        EXPECT_GT(glow.alpha(), 15) << outside.x() << "," << outside.y();
        EXPECT_TRUE(isAccentShade(glow)) << glow.name(QColor::HexArgb).toStdString();
    }
}
