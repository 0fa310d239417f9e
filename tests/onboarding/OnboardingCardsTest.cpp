/*
 * Tests the onboarding wizard's widgets. For OptionCard it checks how selection shows in its
 * symbols, surface and border, the contrast of its text, how long descriptions wrap and how clicks
 * become taps. It also checks that InfoCard takes no input and how StyledButton sizes, animates
 * and colours itself in each scheme. Many tests grab widgets into images and compare pixels with
 * theme colours within a tolerance, since antialiasing and translucent fills rule out exact
 * matches. ColorTheme::setColorScheme changes shared state, so each test that depends on a scheme
 * sets it before building its cards.
 */
#include "OnboardingFixture.h"

#include "app/DarkAppearance.h"
#include "onboarding/OnboardingButtonStyles.h"
#include "onboarding/OnboardingCards.h"
#include "onboarding/SymbolBox.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Long enough to take at least three lines at the 520-pixel card width the pages give.
const QString kLongText = QStringLiteral(
    "A description long enough to need several lines at the width of a wizard page, so that the card has to "
    "grow in height to show all of it, every word, without cutting anything off at the end of its last line.");

// Holds one card at the width of a wizard step's content.
struct Page {
    // The 600-pixel widget with 40-pixel side margins leaves 520 for the card, and the stretch
    // keeps the card at its preferred height. Showing the widget and processing events runs the
    // layout before anything is measured.
    explicit Page(QWidget* card)
    {
        auto* layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(40, 0, 40, 0);
        layout->addWidget(card);
        layout->addStretch(1);
        widget.resize(600, 700);
        widget.show();
        QCoreApplication::processEvents();
    }
    // The layout makes this widget the card's parent, so cards created with new are deleted
    // together with the Page.
    QWidget widget;
};

QColor pixel(QWidget* widget, QPoint point)
{
    // grab returns device pixels, so the logical point is scaled by the device pixel ratio before
    // sampling.
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
}

// Compares red, green and blue only, ignoring alpha, each within the tolerance.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A colour laid over an opaque one.
QColor over(const QColor& top, const QColor& below)
{
    // Source-over blending per channel: top alpha 0.1 gives 10% of the top colour plus 90% of the
    // one below, and the result is opaque.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

class OnboardingCards : public OnboardingFixture {};

TEST_F(OnboardingCards, OptionCardShowsItsSelectionInMarkSymbolSurfaceAndBorder)
{
    struct Case {
        ColorTheme::Scheme scheme;
        bool selected;
        QString mark;
        QColor symbol;
        QColor surface;
        QColor border;
    };
    // In both schemes a selected surface is the accent at 10% alpha.
    QColor accentTint = ColorTheme::accent();
    accentTint.setAlphaF(0.1f);
    // An unselected card shows a plain circle, a white or black symbol at alpha 153, the scheme's
    // card surface and a transparent border. A selected card shows a filled check circle and uses
    // the accent for symbol and border. The icon takes the same colour as the mark.
    const Case cases[] = {
        {ColorTheme::Scheme::Dark, false, "circle", QColor(255, 255, 255, 153), colorFromHex("#2A2A35"),
         Qt::transparent},
        {ColorTheme::Scheme::Dark, true, "checkmark.circle.fill", ColorTheme::accent(), accentTint,
         ColorTheme::accent()},
        {ColorTheme::Scheme::Light, false, "circle", QColor(0, 0, 0, 153), colorFromHex("#F5F5F5"), Qt::transparent},
        {ColorTheme::Scheme::Light, true, "checkmark.circle.fill", ColorTheme::accent(), accentTint,
         ColorTheme::accent()},
    };
    for (const Case& c : cases) {
        ColorTheme::setColorScheme(c.scheme);
        OptionCard card(QStringLiteral("keyboard"), QStringLiteral("Title"), QStringLiteral("Description"), c.selected,
                        {});
        EXPECT_EQ(card.markView()->name(), c.mark);
        EXPECT_EQ(card.markView()->color(), c.symbol);
        EXPECT_EQ(card.iconView()->name(), QStringLiteral("keyboard"));
        EXPECT_EQ(card.iconView()->color(), c.symbol);
        EXPECT_EQ(card.surfaceColor(), c.surface);
        EXPECT_EQ(card.borderColor(), c.border);
    }
}

TEST_F(OnboardingCards, CardTextsAreDrawnInTheSchemeTextColours)
{
    // The darkest and the lightest grey of a card's description as the card draws it.
    const auto inkRange = [](OptionCard* card) {
        const QImage image = card->grab().toImage();
        const qreal ratio = card->devicePixelRatioF();
        const QRect area(card->descriptionLabel()->mapTo(card, QPoint()) * ratio,
                         card->descriptionLabel()->size() * ratio);
        int darkest = 255;
        int lightest = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
                lightest = std::max(lightest, qGray(image.pixel(x, y)));
            }
        }
        return std::pair{darkest, lightest};
    };
    // The application's palette, whose button text is white, is what a light page is drawn over.
    applyDarkAppearance();
    ColorTheme::setColorScheme(ColorTheme::Scheme::Light);
    auto* light = new OptionCard(QStringLiteral("keyboard"), QStringLiteral("Title"), QStringLiteral("Description"),
                                 false, {});
    Page lightPage(light);
    // A darkest gray below 110 means at least some of the text ink is dark.
    EXPECT_LT(inkRange(light).first, 110) << "dark text on the light surface";

    ColorTheme::setColorScheme(ColorTheme::Scheme::Dark);
    auto* dark = new OptionCard(QStringLiteral("keyboard"), QStringLiteral("Title"), QStringLiteral("Description"),
                                false, {});
    Page darkPage(dark);
    EXPECT_GT(inkRange(dark).second, 140) << "light text on the dark surface";
}

TEST_F(OnboardingCards, SelectedCardIsDrawnWithItsBorderOnTheTintedSurface)
{
    const QColor page = colorFromHex("#1D1D1D");
    auto* card = new OptionCard(QStringLiteral("keyboard"), QStringLiteral("Title"), QStringLiteral("Description"),
                                true, {});
    Page holder(card);
    QPalette background;
    background.setColor(QPalette::Window, page);
    holder.widget.setPalette(background);
    holder.widget.setAutoFillBackground(true);

    const int middle = card->height() / 2;
    // Pixel 0 sits on the antialiased outer edge of the border, so it gets a wider tolerance than
    // pixel 1 inside it.
    EXPECT_TRUE(near(pixel(card, {0, middle}), ColorTheme::accent(), 40)) << "the 2-point border on the edge";
    EXPECT_TRUE(near(pixel(card, {1, middle}), ColorTheme::accent(), 20));
    QColor tint = ColorTheme::accent();
    tint.setAlphaF(0.1f);
    // The surface is translucent, so the point near the top centre shows the tint blended over the
    // page colour.
    EXPECT_TRUE(near(pixel(card, {card->width() / 2, 4}), over(tint, page))) << "the tinted surface inside";

    card->setSelected(false);
    // Once deselected, pixel 1 shows the plain unselected surface instead of the border.
    EXPECT_TRUE(near(pixel(card, {1, middle}), colorFromHex("#2A2A35"))) << "no border once not chosen";
}

TEST_F(OnboardingCards, LongDescriptionsWrapAndTheCardGrows)
{
    auto* shortOption = new OptionCard(QStringLiteral("keyboard"), QStringLiteral("Title"), QStringLiteral("Short"),
                                       false, {});
    auto* longOption = new OptionCard(QStringLiteral("keyboard"), QStringLiteral("Title"), kLongText, false, {});
    auto* shortInfo = new InfoCard(QStringLiteral("info.circle.fill"), QStringLiteral("Title"),
                                   QStringLiteral("Short"));
    auto* longInfo = new InfoCard(QStringLiteral("info.circle.fill"), QStringLiteral("Title"), kLongText);
    QWidget page;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(40, 0, 40, 0);
    // All four cards share one column, so a short card and a long card of each type get the same
    // width.
    for (QWidget* card : std::initializer_list<QWidget*>{shortOption, longOption, shortInfo, longInfo})
        layout->addWidget(card);
    layout->addStretch(1);
    page.resize(600, 900);
    page.show();
    QCoreApplication::processEvents();

    // Requires the label to span at least three lines and to be no shorter than its
    // heightForWidth, so no text is clipped. The card must be at least two lines taller than its
    // short twin and no wider than the 520 pixels the layout leaves.
    const auto checkWrapped = [](QLabel* description, QWidget* card, QWidget* shortCard) {
        const int lineHeight = description->fontMetrics().lineSpacing();
        EXPECT_GE(description->height(), 3 * lineHeight) << "wrapped onto several lines";
        EXPECT_GE(description->height(), description->heightForWidth(description->width())) << "nothing cut off";
        EXPECT_GE(card->height(), shortCard->height() + 2 * lineHeight) << "the card grew";
        EXPECT_LE(card->width(), 520);
    };
    checkWrapped(longOption->descriptionLabel(), longOption, shortOption);
    checkWrapped(longInfo->descriptionLabel(), longInfo, shortInfo);
}

TEST_F(OnboardingCards, ClickingAnywhereOnAnOptionCardTapsItOnce)
{
    int taps = 0;
    auto* card = new OptionCard(QStringLiteral("keyboard"), QStringLiteral("Title"), kLongText, false,
                                [&taps] { ++taps; });
    Page holder(card);
    // One point each on the symbol, the description, the mark and the empty padding in the
    // top-right corner.
    const QPoint places[] = {
        card->iconView()->geometry().center(),                                            // the symbol
        card->descriptionLabel()->mapTo(card, card->descriptionLabel()->rect().center()), // the text
        card->markView()->geometry().center(),                                            // the mark
        {card->width() - 4, 4},                                                           // the padding
    };
    int expected = 0;
    for (const QPoint& place : places) {
        // The click goes to the child under the point, in that child's coordinates, or to the card
        // itself where no child lies. Each click must raise the count by exactly one.
        QTest::mouseClick(card->childAt(place) ? card->childAt(place) : card, Qt::LeftButton, {},
                          card->childAt(place) ? card->childAt(place)->mapFrom(card, place) : place);
        EXPECT_EQ(taps, ++expected) << place.x() << "," << place.y();
    }
    // Tapping only calls the callback; the card stays unselected.
    EXPECT_FALSE(card->isSelected()) << "the card does not choose itself";
}

TEST_F(OnboardingCards, InfoCardTakesNoClicks)
{
    InfoCard card(QStringLiteral("info.circle.fill"), QStringLiteral("Title"), QStringLiteral("Text"));
    // InfoCard is not a button itself and has no button among its children.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(&card), nullptr);
    EXPECT_TRUE(card.findChildren<QAbstractButton*>().isEmpty());
}

TEST_F(OnboardingCards, PressedButtonsShrinkAroundTheirCentreAndComeBack)
{
    for (bool primary : {true, false}) {
        std::unique_ptr<OnboardingButtonStyle> style;
        if (primary)
            style = std::make_unique<PrimaryButtonStyle>();
        else
            style = std::make_unique<SecondaryButtonStyle>();
        StyledButton button(QStringLiteral("Next"), std::move(style));
        button.show();
        const QFontMetrics metrics(button.font());
        // The size hint adds 60 pixels to the text width and 24 pixels to the font height.
        EXPECT_EQ(button.sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("Next")) + 60);
        EXPECT_EQ(button.sizeHint().height(), metrics.height() + 24);

        QTest::mousePress(&button, Qt::LeftButton);
        // Pressing must animate the scale to 0.95 within one second, and releasing must bring it
        // back to 1.0. The exact comparisons rely on the animation ending on those values.
        EXPECT_TRUE(QTest::qWaitFor([&] { return button.scale() == 0.95; }, 1000));
        QTest::mouseRelease(&button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return button.scale() == 1.0; }, 1000));
    }
}

TEST_F(OnboardingCards, ButtonStylesFollowTheColourScheme)
{
    struct Case {
        ColorTheme::Scheme scheme;
        QColor secondaryLabel;
        QColor outline;
    };
    const Case cases[] = {
        {ColorTheme::Scheme::Dark, Qt::white, QColor::fromRgbF(1, 1, 1, 0.18f)},
        {ColorTheme::Scheme::Light, Qt::black, QColor::fromRgbF(0, 0, 0, 0.18f)},
    };
    for (const Case& c : cases) {
        ColorTheme::setColorScheme(c.scheme);
        // The primary label is white in both schemes, while the secondary label and its outline
        // follow the scheme.
        EXPECT_EQ(PrimaryButtonStyle().labelColor(), QColor(Qt::white));
        EXPECT_EQ(SecondaryButtonStyle().labelColor(), c.secondaryLabel);
        EXPECT_NEAR(SecondaryButtonStyle::outlineColor().alphaF(), 0.18, 0.005);
        // rgb() drops alpha, so the outline's colour is compared here and its 18% alpha is checked
        // on the line above.
        EXPECT_EQ(SecondaryButtonStyle::outlineColor().rgb(), c.outline.rgb());
    }

    // The primary gradient runs from the accent colour at the leading edge to the dark surface.
    StyledButton button(QStringLiteral("Finish"), std::make_unique<PrimaryButtonStyle>());
    button.resize(200, 44);
    const QImage image = button.grab().toImage();
    const int middle = image.height() / 2;
    // Samples the middle row at 15% and 90% of the width, near each end of the gradient, with a
    // wide tolerance because both points lie partway along it.
    EXPECT_TRUE(near(image.pixelColor(int(image.width() * 0.15), middle), ColorTheme::accent(), 30));
    EXPECT_TRUE(near(image.pixelColor(int(image.width() * 0.9), middle), ColorTheme::darkSurface(), 30));
}

} // namespace
