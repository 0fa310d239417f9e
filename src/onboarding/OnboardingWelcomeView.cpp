/*
 * Builds the welcome page: the application icon if there is one, a fitted title and subtitle, a
 * block of three feature rows, and the "Get Started" button. These are stacked in one column
 * inside a scroll area. Stretches above and below the column, plus a minimum height that the
 * viewport's event filter keeps equal to the viewport, centre the content when it fits and let it
 * scroll when it does not. The page only reports the button's click through `onGetStarted`; the
 * caller decides what follows. The helper widgets in the anonymous namespace paint themselves in
 * their own paintEvent.
 */
#include "onboarding/OnboardingWelcomeView.h"

#include "onboarding/OnboardingStyle.h"
#include "onboarding/SymbolBox.h"
#include "shared/ColorTheme.h"
#include "shared/ColumnLayout.h"
#include "shared/PageScrollArea.h"
#include "shared/Symbols.h"

#include <QFontInfo>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// With a limit of two lines, a title that does not fit even at three quarters of its size wraps
// once and is then cut with an ellipsis.
constexpr int kTitleLineLimit = 2;

QColor withOpacity(QColor color, qreal opacity)
{
    // Multiplies the existing alpha rather than replacing it: a colour at 0.6 passed with 0.5 ends
    // at 0.3.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// The application's icon image, fitted into its box keeping its proportions.
class ApplicationIconView : public QWidget {
public:
    ApplicationIconView(QIcon icon, int size, QWidget* parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Takes the largest image the icon offers, up to 1024 square, and lets the painter scale
        // it down with smooth sampling.
        const QSize largest = m_icon.actualSize(QSize(1024, 1024));
        const QPixmap image = m_icon.pixmap(largest);
        // Example: a 512×256 image in the 120 box fits to 120×60 and is centred, leaving 30 pixels
        // above and below.
        QSizeF fitted = QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        QRectF box(QPointF(), fitted);
        box.moveCenter(QRectF(rect()).center());
        painter.drawPixmap(box, image, QRectF(image.rect()));
    }

private:
    QIcon m_icon;
};

// Centred text on one line, its type made smaller where the width needs it, down to three quarters of
// its size: a title that wraps no longer reads as one. A text too long even then keeps its size and
// wraps onto at most `lineLimit` lines; text beyond them is cut with an ellipsis.
class FittedTitle : public QLabel {
public:
    FittedTitle(const QString& text, int lineLimit, QWidget* parent)
        : QLabel(text, parent)
        , m_lineLimit(lineLimit)
    {
        setWordWrap(true);
        setAlignment(Qt::AlignCenter);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The height is the number of laid-out lines times the fitted type's line spacing. A title
    // that fits on one line after shrinking is therefore one shrunken line high.
    int heightForWidth(int width) const override
    {
        const QFont type = fittedFont(width);
        return int(layoutLines(width, type).size()) * QFontMetrics(type).lineSpacing();
    }
    // The preferred height follows the current width. The width hint is QLabel's, for the unshrunk
    // text.
    QSize sizeHint() const override { return {QLabel::sizeHint().width(), heightForWidth(width())}; }
    // Allows any width down to zero, because the title shrinks, then wraps, then elides to fit. It
    // is kept at least one line of the label's own font high.
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QFont type = fittedFont(width());
        QPainter painter(this);
        painter.setFont(type);
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList lines = layoutLines(width(), type);
        const int lineSpacing = QFontMetrics(type).lineSpacing();
        // When the layout gives more height than the lines need, the block of lines is centred
        // vertically.
        const int top = (height() - int(lines.size()) * lineSpacing) / 2;
        for (int index = 0; index < lines.size(); ++index)
            painter.drawText(QRect(0, top + index * lineSpacing, width(), lineSpacing), Qt::AlignCenter, lines[index]);
    }

private:
    // The label's type at the largest size, down to three quarters of it, that sets the text on one line
    // at `width`; the label's own when none does.
    // Layouts ask for the height at one width many times a pass: the last answer is kept.
    QFont fittedFont(int width) const
    {
        // Recomputed when the width, the text or the label's font differs from the cached values.
        // The font set by `makeGreeting` after construction is therefore picked up.
        if (m_fitted.width != width || m_fitted.text != text() || m_fitted.from != font())
            m_fitted = {width, text(), font(), fitFont(width)};
        return m_fitted.font;
    }

    QFont fitFont(int width) const
    {
        QFont type = font();
        // Starts from the font's actual pixel size. For the 42-pixel title the loop tries 42 down
        // to 32 (4 × 32 = 128 ≥ 126, while 4 × 31 = 124 < 126) and keeps the first size that lays
        // out as one line.
        const int full = QFontInfo(font()).pixelSize();
        for (int size = full; 4 * size >= 3 * full; --size) {
            type.setPixelSize(size);
            if (layoutLines(width, type).size() == 1)
                return type;
        }
        // When no size fits, the label's own font is returned, and `layoutLines` then wraps and
        // elides the text.
        return font();
    }

    // The lines the text takes at `width` in `type`, the last one cut when there would be more.
    QStringList layoutLines(int width, const QFont& type) const
    {
        QTextLayout layout(text(), type);
        QTextOption option;
        // This wrap mode breaks a word wider than the line mid-word instead of letting it run past
        // the edge.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            // The last allowed line takes all the remaining text from its start, elided to the
            // width. With a limit of 2, the second line ends in an ellipsis only when the rest
            // does not fit.
            if (lines.size() == m_lineLimit - 1) {
                lines.append(QFontMetrics(type).elidedText(text().mid(line.textStart()), Qt::ElideRight, width));
                break;
            }
            // Trimmed, so the space left at a word break does not shift the centred line.
            lines.append(text().mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return lines;
    }

    int m_lineLimit;
    struct Fitted {
        int width = -1;
        QString text;
        QFont from;
        QFont font;
    };
    // Mutable because the const size and paint methods fill it.
    mutable Fitted m_fitted;
};

// "Get Started": a white label and arrow on a pill-shaped gradient with an accent glow below it.
class GetStartedButton : public QAbstractButton {
public:
    static constexpr int horizontalInset = 56;
    static constexpr int verticalInset = 18;
    static constexpr int spacing = 14;
    static constexpr int cornerRadius = 32;
    static constexpr int arrowFontSize = 18;

    GetStartedButton(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setFont(OnboardingFonts::system(20, QFont::DemiBold));
        // A fixed size policy keeps the button at its size hint rather than stretching it to the
        // column.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

        // A graphics effect draws the button through itself: an accent glow at opacity 0.4,
        // blurred by 15 and moved 8 pixels down.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(withOpacity(ColorTheme::accent(), 0.4));
        shadow->setBlurRadius(15);
        shadow->setOffset(0, 8);
        setGraphicsEffect(shadow);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int arrow = symbolSize(OnboardingFonts::system(arrowFontSize));
        // The width is the text advance plus the 14 gap, the arrow (18 × 1.2 = 21.6, which rounds
        // to 22) and 56 on each side. The height is the taller of text and arrow plus 18 above and
        // below.
        return {metrics.horizontalAdvance(text()) + spacing + arrow + 2 * horizontalInset,
                std::max(metrics.height(), arrow) + 2 * verticalInset};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-pixel outline falls on whole pixels inside the widget.
        const QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The 32 radius is capped at half the body height, so the ends stay fully round even on a
        // button lower than 64.
        const qreal radius = std::min<qreal>(cornerRadius, body.height() / 2);
        QPainterPath shape;
        shape.addRoundedRect(body, radius, radius);
        QLinearGradient gradient(body.topLeft(), body.topRight());
        gradient.setColorAt(0, ColorTheme::accent());
        gradient.setColorAt(1, ColorTheme::darkSurface());
        painter.fillPath(shape, gradient);
        painter.setPen(QPen(withOpacity(Qt::white, 0.2), 1));
        painter.drawPath(shape);

        const QFontMetrics metrics(font());
        const int arrow = symbolSize(OnboardingFonts::system(arrowFontSize));
        const int textWidth = metrics.horizontalAdvance(text());
        // Text and arrow are centred as one group: drawing starts half their combined width left
        // of the centre.
        qreal x = body.center().x() - (textWidth + spacing + arrow) / 2.0;
        painter.setFont(font());
        painter.setPen(Qt::white);
        painter.drawText(QRectF(x, body.top(), textWidth + 1, body.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        x += textWidth + spacing;
        // The arrow box is square, centred on the body's vertical middle, and starts 14 pixels
        // after the text.
        const QRectF arrowBox(x, body.center().y() - arrow / 2.0, arrow, arrow);
        painter.drawImage(
            arrowBox, Symbols::render(QStringLiteral("arrow.right"), arrowBox.size(), Qt::white, devicePixelRatioF()));
    }
};

// The circle behind a feature's symbol.
class FeatureBadge : public QWidget {
public:
    static constexpr int diameter = 48;

    FeatureBadge(const QString& icon, QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(diameter, diameter);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The symbol is set in 20-pixel type, 24 pixels in size, and centred in the 48-pixel
        // circle.
        layout->addWidget(
            new SymbolBox(icon, symbolSize(OnboardingFonts::system(20, QFont::Medium)), ColorTheme::accent(), this), 0,
            Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Diagonal gradient from accent to dark surface, both at alpha 0.1. The pen is removed so
        // the circle has no outline.
        QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
        gradient.setColorAt(0, withOpacity(ColorTheme::accent(), 0.1));
        gradient.setColorAt(1, withOpacity(ColorTheme::darkSurface(), 0.1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawEllipse(QRectF(rect()));
    }
};

} // namespace

FeatureRow::FeatureRow(const QString& icon, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent)
{
    const OnboardingColors colors = OnboardingColors::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(20);
    // Top alignment keeps the badge beside the title when the description wraps to several lines.
    row->addWidget(new FeatureBadge(icon, this), 0, Qt::AlignTop);

    auto* texts = new QWidget(this);
    auto* textLayout = columnLayout(texts, 8, {});
    textLayout->addWidget(
        makeLabel(title, OnboardingFonts::system(20, QFont::DemiBold), colors.primaryText, texts, Qt::AlignLeft, true));
    m_description = makeLabel(description, OnboardingFonts::system(16), colors.secondaryText, texts, Qt::AlignLeft,
                              true);
    textLayout->addWidget(m_description);
    row->addWidget(texts, 1, Qt::AlignTop);

    // Height-for-width passes the wrapped texts' height up, so the row grows with its description.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FeatureRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset places the 1-pixel outline on whole pixels. In both schemes the fill is
    // white at 0.05 and the outline white at 0.1.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(shape, withOpacity(Qt::white, 0.05));
    painter.setPen(QPen(withOpacity(Qt::white, 0.1), 1));
    painter.drawPath(shape);
}

OnboardingWelcomeView::OnboardingWelcomeView(std::function<void()> onGetStarted, QWidget* parent)
    : QWidget(parent)
    , m_onGetStarted(std::move(onGetStarted))
    , m_content(new QWidget)
{
    // Stretches above and below keep short content in the vertical middle of the page.
    auto* content = columnLayout(m_content, 0, {});
    content->addStretch(1);
    content->addWidget(makeGreeting());
    content->addWidget(makeFeatures());
    // The button is a child of the content, so it scrolls with the rest of the page.
    m_getStarted = new GetStartedButton(tr("Get Started"), m_content);
    content->addWidget(m_getStarted, 0, Qt::AlignHCenter);
    content->addStretch(1);
    m_scrollArea = pageScrollArea(m_content, this);
    // Watches the viewport's resizes so `eventFilter` can keep the content at least as tall as the
    // viewport. The stretches can only centre the content when there is spare height.
    m_scrollArea->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);

    // A click runs the callback when one was given.
    connect(m_getStarted, &QAbstractButton::clicked, this, [this] {
        if (m_onGetStarted)
            m_onGetStarted();
    });
}

QWidget* OnboardingWelcomeView::makeGreeting()
{
    const OnboardingColors colors = OnboardingColors::current();
    auto* greeting = new QWidget(m_content);
    auto* layout = columnLayout(greeting, 24, {32, 20, 32, 20});
    // The icon comes from the application's window icon. Without one, no icon view is created and
    // the greeting starts with the title.
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        m_icon = new ApplicationIconView(icon, 120, greeting);
        layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    }

    auto* texts = new QWidget(greeting);
    auto* textLayout = columnLayout(texts, 16, {});
    m_title = new FittedTitle(tr("Welcome to QuillmothAI"), kTitleLineLimit, texts);
    // Set after construction. FittedTitle's cache compares against font(), so the fit is
    // recomputed for this font.
    m_title->setFont(OnboardingFonts::system(42, QFont::Bold));
    // Colour goes through the palette's WindowText, which FittedTitle's paintEvent reads for its
    // pen.
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, colors.primaryText);
    m_title->setPalette(palette);
    textLayout->addWidget(m_title);
    textLayout->addWidget(makeLabel(tr("Your AI-powered text assistant"), OnboardingFonts::system(22, QFont::Medium),
                                    colors.secondaryText, texts, Qt::AlignCenter, true));
    layout->addWidget(texts);
    return greeting;
}

QWidget* OnboardingWelcomeView::makeFeatures()
{
    struct Feature {
        QString icon, title, description;
    };
    const Feature features[] = {
        {QStringLiteral("text.cursor"), QStringLiteral("Smart Text Selection"),
         QStringLiteral("Select any text and get instant AI assistance")},
        {QStringLiteral("brain.head.profile"), QStringLiteral("AI-Powered Actions"),
         QStringLiteral("Translate, summarize, explain, and more with AI")},
        {QStringLiteral("gear"), QStringLiteral("Customizable"),
         QStringLiteral("Configure actions and settings to fit your workflow")},
    };

    const OnboardingColors colors = OnboardingColors::current();
    auto* block = new QWidget(m_content);
    // Feature rows are stacked 24 apart, below a heading that is 32 above them.
    auto* layout = columnLayout(block, 32, {40, 20, 40, 20});
    layout->addWidget(makeLabel(tr("What QuillmothAI can do"), OnboardingFonts::system(28, QFont::DemiBold),
                                colors.primaryText, block, Qt::AlignCenter, true));
    auto* rows = new QWidget(block);
    auto* rowLayout = columnLayout(rows, 24, {});
    for (const Feature& feature : features)
        rowLayout->addWidget(new FeatureRow(feature.icon, feature.title, feature.description, rows));
    layout->addWidget(rows);
    return block;
}

bool OnboardingWelcomeView::eventFilter(QObject* watched, QEvent* event)
{
    // Sets only a minimum, so content taller than the viewport still scrolls. This is recomputed
    // on every viewport resize.
    if (watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        m_content->setMinimumHeight(m_scrollArea->viewport()->height());
    // Passes every event on without filtering any.
    return QWidget::eventFilter(watched, event);
}

void OnboardingWelcomeView::paintEvent(QPaintEvent*)
{
    const QColor background = OnboardingColors::current().pageBackground;
    // A vertical gradient from the page background to the same colour at 0.95 of its opacity,
    // painted with a painter that lives only for this statement.
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, height()));
    gradient.setColorAt(0, background);
    gradient.setColorAt(1, withOpacity(background, 0.95));
    QPainter(this).fillRect(rect(), gradient);
}
