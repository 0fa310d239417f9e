/*
 * Checks how parseIconForm turns icon strings into an IconForm, and how the Icon widget sizes and
 * paints each form. paint() places an icon inside a host window filled with hostColor and grabs
 * the host, so any pixel the icon leaves untouched reads as green.
 */
#include "shared/Icon.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Kind = IconForm::Kind;

struct FormCase {
    QString text;
    IconForm form;
};

TEST(IconForm, StringFormsAreTestedInOrder)
{
    const FormCase cases[] = {
        {"symbol:star.fill", {Kind::Symbol, "star.fill", {}}},
        {"text:AI", {Kind::Text, "AI", {}}},
        {"emoji:😀", {Kind::Emoji, "😀", {}}},
        {"file:///tmp/a b%20c.png", {Kind::File, "/tmp/a b%20c.png", {}}},
        {"file://symbol:x", {Kind::File, "symbol:x", {}}},
        {"gear A", {Kind::LabelledSymbol, "gear", "A"}},
        {"gear AB", {Kind::LabelledSymbol, "gear", "AB"}},
        {"gear ABC", {Kind::LabelledSymbol, "gear", "ABC"}},
        {"gear 👍🏽", {Kind::LabelledSymbol, "gear", "👍🏽"}},
        {"gear  A", {Kind::LabelledSymbol, "gear", "A"}},
        {" gear A ", {Kind::LabelledSymbol, "gear", "A"}},
        {"gear ABCD", {Kind::PlainSymbol, "gear", {}}},
        {"star", {Kind::PlainSymbol, "circle", {}}},
        {"a b c", {Kind::PlainSymbol, "circle", {}}},
        {"xsymbol:star", {Kind::PlainSymbol, "circle", {}}},
        {"gear\tA", {Kind::PlainSymbol, "circle", {}}},
        {"Symbol:star", {Kind::PlainSymbol, "circle", {}}},
        {QString::fromUtf8("text:\u0301AI"), {Kind::PlainSymbol, "circle", {}}},
        {"", {Kind::PlainSymbol, "circle", {}}},
    };
    for (const FormCase& c : cases)
        EXPECT_TRUE(parseIconForm(c.text) == c.form) << c.text.toStdString();
}

const QColor hostColor(0, 255, 0);

// The icon as it appears on a green window, shadow included; the icon's own area starts at (5, 5).
QImage paint(Icon* icon)
{
    QWidget host;
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, hostColor);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    // Ten pixels larger than the hint, with the icon at (5, 5), leaves a 5 px green margin on
    // every side where a shadow can show.
    host.resize(icon->sizeHint() + QSize(10, 10));
    icon->setParent(&host);
    icon->move(5, 5);
    host.show();
    const QImage image = host.grab().toImage();
    // Taken out before the host goes out of scope, so the host does not delete the caller's icon.
    icon->setParent(nullptr);
    return image;
}

TEST(Icon, DecoratedFormsArePaddedByFive)
{
    // Decorated forms add 5 px on each side: size 20 becomes 30 by 30.
    EXPECT_EQ(Icon("symbol:star.fill", 20).sizeHint(), QSize(30, 30));
    EXPECT_EQ(Icon("emoji:😀", 20).sizeHint(), QSize(30, 30));
    EXPECT_EQ(Icon("gear A", 20).sizeHint(), QSize(30, 30));
    EXPECT_EQ(Icon("file:///nowhere.png", 20).sizeHint(), QSize(30, 30));
    EXPECT_EQ(Icon("star", 20).sizeHint(), QSize(17, 17)) << "a plain symbol keeps its natural size";

    // The text form's hint is its text's advance and line height in the widget's font at 14 px
    // bold, each plus 10.
    QFont bold = Icon("text:AI", 20).font();
    bold.setPixelSize(14);
    bold.setWeight(QFont::Bold);
    const QFontMetricsF metrics(bold);
    EXPECT_EQ(Icon("text:AI", 20).sizeHint(),
              QSizeF(metrics.horizontalAdvance("AI") + 10, metrics.height() + 10).toSize());
}

TEST(Icon, SymbolSitsOnItsRoundedBackground)
{
    Icon icon("symbol:star.fill", 20, QColor(0, 0, 255));
    QPalette palette = icon.palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    icon.setPalette(palette);
    const QImage image = paint(&icon);
    // The icon spans 5 to 34 in each direction. So (20, 20) is its centre, (20, 7) lies in the top
    // padding, (5, 5) is the rounded corner, (20, 2) is above it and (20, 35) is just below.
    EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0)) << "the star's centre, in the text colour";
    EXPECT_EQ(image.pixelColor(20, 7), QColor(0, 0, 255)) << "padding, in the background colour";
    EXPECT_EQ(image.pixelColor(5, 5), hostColor) << "corners rounded away";
    EXPECT_EQ(image.pixelColor(20, 2), hostColor) << "no shadow above";
    const QColor below = image.pixelColor(20, 35);
    EXPECT_LT(below.green(), 255) << "a faint shadow below";
    EXPECT_GT(below.green(), 200);
}

TEST(Icon, ClearBackgroundByDefaultAndImagesFromFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("red.png");
    QImage red(8, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));

    Icon icon("file://" + path, 20);
    const QImage image = paint(&icon);
    EXPECT_EQ(image.pixelColor(20, 7), hostColor) << "clear padding";
    // The 8 by 4 image covers the 20 by 20 square from 10 to 29, so all four probed corners are
    // red.
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red)) << "the image, in 20 by 20";
    for (const QPoint corner : {QPoint(11, 11), QPoint(28, 11), QPoint(11, 28), QPoint(28, 28)})
        EXPECT_EQ(image.pixelColor(corner), QColor(Qt::red))
            << "a wide image fills its square: " << corner.x() << "," << corner.y();
}

} // namespace
