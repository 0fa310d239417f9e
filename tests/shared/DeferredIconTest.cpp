/*
 * Checks deferredIcon, which wraps a drawing function in a QIcon that calls it only when sizes or
 * pixels are first asked for. It also checks that Symbols::icon matches Symbols::render. A counter
 * in the drawing function shows that adding the icon to a menu and copying it leave it undrawn,
 * and that the original and the copy share one drawing.
 */
#include "shared/DeferredIcon.h"
#include "shared/Symbols.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Two sizes in two colours, so each query shows which size the icon picked.
QIcon twoSizes()
{
    QIcon icon;
    for (const auto& [side, colour] : {std::pair{16, Qt::red}, std::pair{32, Qt::blue}}) {
        QPixmap pixmap(side, side);
        pixmap.fill(colour);
        icon.addPixmap(pixmap);
    }
    return icon;
}

TEST(DeferredIcon, DrawsOnceAtFirstUseAndAnswersAsTheDrawnIcon)
{
    int draws = 0;
    const QIcon icon = deferredIcon([&draws] {
        ++draws;
        return twoSizes();
    });

    // What a menu does as it takes the icon leaves it undrawn.
    QMenu menu;
    QAction* action = menu.addAction(icon, QStringLiteral("Item"));
    const QIcon copy = action->icon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_FALSE(copy.isNull());
    EXPECT_EQ(draws, 0);

    const QList<QSize> expectedSizes{QSize(16, 16), QSize(32, 32)};
    EXPECT_EQ(copy.availableSizes(), expectedSizes);
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.pixmap(32, 32).toImage().pixelColor(8, 8), QColor(Qt::blue));
    // Asked for 64 by 64, the icon answers with its largest drawn size, 32 by 32, not scaled up.
    EXPECT_EQ(icon.actualSize(QSize(64, 64)), QSize(32, 32));
    EXPECT_EQ(draws, 1) << "copies share the one drawing";

    QImage painted(32, 32, QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    {
        QPainter painter(&painted);
        // Painting the copy at 32 by 32 picks the blue pixmap without drawing again.
        copy.paint(&painter, QRect(0, 0, 32, 32));
    }
    EXPECT_EQ(painted.pixelColor(16, 16), QColor(Qt::blue));
    EXPECT_EQ(draws, 1);
}

TEST(DeferredIcon, SymbolIconMatchesItsRendering)
{
    const QIcon icon = Symbols::icon(QStringLiteral("power"), QColor(255, 0, 0));
    const QImage expected = Symbols::render(QStringLiteral("power"), QSizeF(16, 16), QColor(255, 0, 0), 1);
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
    // At a ratio of 2, a 16 by 16 request yields a 32 by 32 pixmap.
    EXPECT_EQ(icon.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32)) << "the sharp drawing at a ratio of 2";
}

} // namespace
