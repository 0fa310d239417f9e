/*
 * Checks the Symbols drawing table: every symbol name that the action catalogue and the views use
 * must have a drawing of its own, unknown names must fall back to the circle, and render must
 * honour the colour, the device pixel ratio and the choice between fitting and stretching. Only
 * names in the two lists below are checked, so a name newly drawn elsewhere in the program must be
 * added to one of them.
 */
#include "shared/Symbols.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Every symbol name the action catalogue gives its actions, the plug-in record's icon included.
const QStringList catalogueSymbols = {
    "magnifyingglass",
    "doc.on.clipboard",
    "play.circle",
    "arrow.uturn.right",
    "pencil.and.outline",
    "text.badge.plus",
    "checkmark.seal",
    "text.line.first.and.arrowtriangle.forward",
    "lightbulb.circle",
    "list.bullet.clipboard",
    "doc.plaintext",
    "doc.plaintext.fill",
    "face.smiling",
    "briefcase.fill",
    "megaphone.fill",
    "book.pages",
    "text.bubble",
    "exclamationmark.bubble",
    "highlighter",
    "textformat.size",
    "at.circle",
    "doc.text.magnifyingglass",
    "arrow.left.arrow.right.circle",
    "envelope.fill",
    "checklist",
    "newspaper",
    "text.justify.left",
    "arrow.triangle.branch",
    "curlybraces.square",
    "pencil",
    "character.book.closed.fill",
    "pencil.and.scribble",
};

// Every symbol the views draw by name: bar, overflow list, answer and web-search pop-ups, player,
// tray menu, settings pages and onboarding.
const QStringList viewSymbols = {
    "circle",
    "sparkles",
    "line.horizontal.3",
    "chevron.down",
    "chevron.up",
    "arrow.right.circle.fill",
    "xmark.circle.fill",
    "xmark.circle",
    "gearshape",
    "arrow.2.circlepath.circle.fill",
    "pause.fill",
    "play.fill",
    "envelope",
    "info.circle",
    "info.circle.fill",
    "power",
    "gear",
    "a.square.fill",
    "apple.terminal",
    "keyboard",
    "waveform",
    "text.cursor",
    "lock.shield",
    "checkmark.circle.fill",
    "brain.head.profile",
    "arrow.right",
    "pin",
    "pin.fill",
    "trash",
    "minus.circle.fill",
    "questionmark.app",
    "exclamationmark.triangle.fill",
    "hand.raised.fill",
    "arrow.2.squarepath",
    "arrow.clockwise",
    "doc.on.clipboard.fill",
    "note.text",
    "square.and.arrow.up",
    "arrow.up.right.square",
    "arrow.down.circle",
    "gobackward.5",
    "goforward.5",
    "star.fill",
};

// Counts only pixels with alpha above 128, so faint antialiased edges do not count as ink.
int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return count;
}

// exists checks the name, and the pixel count checks that its drawing is not blank: more than 20
// inked pixels in a 24 by 24 image.
TEST(Symbols, EveryNameInUseHasItsOwnDrawing)
{
    for (const QString& name : catalogueSymbols + viewSymbols) {
        EXPECT_TRUE(Symbols::exists(name)) << name.toStdString();
        EXPECT_GT(inkedPixels(Symbols::render(name, {24, 24}, Qt::black, 1)), 20) << name.toStdString();
    }
}

// An unknown name, the empty name included, must render the same image as circle, pixel for pixel.
TEST(Symbols, UnknownNameDrawsTheCircle)
{
    EXPECT_FALSE(Symbols::exists(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(Symbols::exists(QString()));
    const QImage unknown = Symbols::render(QStringLiteral("no.such.symbol"), {24, 24}, Qt::black, 1);
    EXPECT_EQ(unknown, Symbols::render(QStringLiteral("circle"), {24, 24}, Qt::black, 1));
}

// A 48 by 48 request at ratio 2 gives a 96 by 96 image tagged with ratio 2, so the coordinates
// below are physical: (48, 10) lies on the upper part of the disc, (48, 48) at its centre under
// the cross, and (1, 1) outside the disc.
TEST(Symbols, TakeTheAskedColourAndLeaveCutOutsClear)
{
    const QImage image = Symbols::render(QStringLiteral("xmark.circle.fill"), {48, 48}, QColor(255, 0, 0), 2);
    EXPECT_EQ(image.size(), QSize(96, 96));
    EXPECT_EQ(image.devicePixelRatio(), 2);
    const QRgb rim = image.pixel(48, 10); // on the filled disc, away from the cross
    EXPECT_EQ(qRed(rim), 255);
    EXPECT_EQ(qGreen(rim), 0);
    EXPECT_EQ(qAlpha(rim), 255);
    EXPECT_LT(qAlpha(image.pixel(48, 48)), 40) << "the white cross is cut out of the disc";
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
}

// The last argument chooses fitting: a fitted symbol keeps its proportions, so in a 40 by 20 box
// column 3 stays clear, while a stretched one spreads its lines across the width and covers column
// 12.
TEST(Symbols, StretchOrFit)
{
    const QImage fitted = Symbols::render(QStringLiteral("line.horizontal.3"), {40, 20}, Qt::black, 1, true);
    const QImage stretched = Symbols::render(QStringLiteral("line.horizontal.3"), {40, 20}, Qt::black, 1, false);
    EXPECT_EQ(qAlpha(fitted.pixel(3, 10)), 0) << "a fitted symbol leaves the sides clear";
    EXPECT_GT(qAlpha(stretched.pixel(12, 10)), 128);
}

} // namespace
