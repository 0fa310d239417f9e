/*
 * Builds the About page as one column inside a scroll area: a header with the window icon (when
 * the application has one), the name and a version line, then a divider, a description and a
 * feedback row. The version line is shown only when versionLine finds both version values as
 * strings in the given map. applicationVersionInfo builds such a map from the build values and
 * leaves empty ones out, so an empty build value means no version label. A click on the feedback
 * row runs sendFeedback, which hands the stored address to the URL opener only when it parses
 * strictly and has a scheme. The accessors for the icon and version widgets return nullptr when
 * those widgets were not made.
 */
#include "settings/AboutSettingsView.h"

#include "base/BuildInfo.h"
#include "platform/UrlOpener.h"
#include "settings/SettingsLabel.h"
#include "shared/ColorTheme.h"
#include "shared/ColumnLayout.h"
#include "shared/LiquidGlass.h"
#include "shared/PageScrollArea.h"
#include "shared/Symbols.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The keys versionLine reads and applicationVersionInfo writes; both go through these constants,
// so the two stay in step.
const QString kVersionKey = QStringLiteral("CFBundleShortVersionString");
const QString kBuildKey = QStringLiteral("CFBundleVersion");

// The platform's text styles, in points.
constexpr int kTitle2 = 17;
constexpr int kHeadline = 13;
constexpr int kBody = 13;
constexpr int kCaption = 10;

// Black in the light scheme and white in the dark one, at the given opacity; the colour is fixed
// when this is called, so widgets built here keep the scheme current at construction.
QColor textColor(qreal opacity = 1.0)
{
    QColor color = ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(float(opacity));
    return color;
}

QColor secondaryTextColor()
{
    return textColor(0.6);
}

// Plain text, so a title or version string that contains '<' is shown as written rather than read
// as markup.
QLabel* label(const QString& text, int size, QFont::Weight weight, const QColor& color, QWidget* parent)
{
    auto* label = settingsLabel(text, size, weight, color, parent);
    label->setTextFormat(Qt::PlainText);
    // Inside a button a label would otherwise take the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// Renders at the parent's device pixel ratio so the symbol stays sharp on dense screens, which
// means parent must not be null; the label is a square of the given size, for example 16 → 16×16.
QLabel* symbolLabel(const QString& name, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(Symbols::render(name, QSizeF(size, size), color, parent->devicePixelRatioF())));
    label->setFixedSize(size, size);
    return label;
}

// The application's icon stretched over its square and clipped to rounded corners.
class RoundedIconView : public QWidget {
public:
    RoundedIconView(QIcon icon, QWidget* parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(80, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        // A corner radius of 16 on the 80-point square set in the constructor.
        shape.addRoundedRect(QRectF(rect()), 16, 16);
        painter.setClipPath(shape);
        // actualSize gives the largest available size that fits 1024×1024, so the picture is
        // scaled down from the best source into the square.
        const QPixmap image = m_icon.pixmap(m_icon.actualSize(QSize(1024, 1024)));
        painter.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
    }

private:
    QIcon m_icon;
};

// "Send Feedback": a yellow row on a light wash of yellow, spanning the section's width.
class FeedbackRow : public QAbstractButton {
public:
    FeedbackRow(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QColor yellow = ColorTheme::yellow();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(8);
        // The envelope is kBody + 3 = 16 points and the arrow is kCaption + 2 = 12 points, both in
        // yellow like the text.
        row->addWidget(symbolLabel(QStringLiteral("envelope"), kBody + 3, yellow, this));
        row->addWidget(label(text, kBody, QFont::Normal, yellow, this));
        row->addStretch(1);
        row->addWidget(symbolLabel(QStringLiteral("arrow.up.right.square"), kCaption + 2, yellow, this));
    }

    // The button paints no text of its own, so its size comes from the child labels plus the 16/12
    // margins.
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor wash = ColorTheme::yellow();
        // Only the 10% yellow wash is painted here; the text and symbols come from the child
        // labels.
        wash.setAlphaF(0.1f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, wash);
    }
};

} // namespace

// Both values must be variants of exact type QString, so a number such as int 45 gives no line;
// {"1.2", "45"} gives "Version 1.2 (45)".
std::optional<QString> versionLine(const QVariantMap& info)
{
    const QVariant version = info.value(kVersionKey);
    const QVariant build = info.value(kBuildKey);
    if (version.typeId() != QMetaType::QString || build.typeId() != QMetaType::QString)
        return std::nullopt;
    return AboutSettingsView::tr("Version %1 (%2)").arg(version.toString(), build.toString());
}

QVariantMap applicationVersionInfo()
{
    // Empty build values are left out, so versionLine then returns nothing and the header shows no
    // version label.
    QVariantMap info;
    if (!BuildInfo::shortVersion().isEmpty())
        info.insert(kVersionKey, BuildInfo::shortVersion());
    if (!BuildInfo::buildNumber().isEmpty())
        info.insert(kBuildKey, BuildInfo::buildNumber());
    return info;
}

AboutSettingsView::AboutSettingsView(const QVariantMap& versionInfo, UrlOpener& urlOpener,
                                     const QString& feedbackAddress, QWidget* parent)
    : QWidget(parent)
    , m_urlOpener(urlOpener)
    , m_feedbackAddress(feedbackAddress)
{
    auto* content = new QWidget;
    // Spacing 24 between header, divider and section, with 24-point sides and 20 at the bottom;
    // the final stretch keeps the sections at the top when the page is taller than they are.
    auto* contentLayout = columnLayout(content, 24, {24, 0, 24, 20});
    contentLayout->addWidget(makeHeader(versionInfo));
    auto* divider = new QFrame(content);
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    // The divider is the text colour at 10%, set through its palette and painted by auto-fill.
    dividerPalette.setColor(QPalette::Window, textColor(0.1));
    divider->setPalette(dividerPalette);
    contentLayout->addWidget(divider);
    contentLayout->addWidget(makeAboutSection());
    contentLayout->addStretch(1);
    m_scrollArea = pageScrollArea(content, this);
    // A column with no spacing or margins gives the whole view to the scroll area.
    columnLayout(this, 0, {})->addWidget(m_scrollArea);
}

QWidget* AboutSettingsView::makeHeader(const QVariantMap& versionInfo)
{
    auto* header = new QWidget(this);
    auto* layout = columnLayout(header, 16, {0, 20, 0, 0});
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
        // Made only when there is a window icon; otherwise m_icon stays nullptr.
        m_icon = new RoundedIconView(icon, header);
        layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    }

    auto* names = new QWidget(header);
    auto* nameLayout = columnLayout(names, 4, {});
    nameLayout->addWidget(label(tr("QuillmothAI"), kTitle2, QFont::DemiBold, textColor(), names), 0, Qt::AlignHCenter);
    if (const std::optional<QString> line = versionLine(versionInfo)) {
        // m_version stays nullptr when versionLine returns nothing.
        m_version = label(*line, kCaption, QFont::Normal, secondaryTextColor(), names);
        nameLayout->addWidget(m_version, 0, Qt::AlignHCenter);
    }
    layout->addWidget(names);
    return header;
}

QWidget* AboutSettingsView::makeAboutSection()
{
    auto* section = new QWidget(this);
    auto* layout = columnLayout(section, 16, {});
    layout->addWidget(label(tr("About"), kHeadline, QFont::DemiBold, textColor(), section));

    auto* body = new QWidget(section);
    auto* bodyLayout = columnLayout(body, 8, {});
    QLabel* description = label(tr("QuillmothAI is an AI-powered text processing tool that helps you enhance your "
                                   "productivity with intelligent text operations."),
                                kBody, QFont::Normal, secondaryTextColor(), body);
    // Wrapping lets the long description follow the page width instead of widening it.
    description->setWordWrap(true);
    bodyLayout->addWidget(description);
    m_feedback = new FeedbackRow(tr("Send Feedback"), body);
    bodyLayout->addWidget(m_feedback);
    // A click on the row is the only shown path to sendFeedback from the page.
    connect(m_feedback, &QAbstractButton::clicked, this, &AboutSettingsView::sendFeedback);
    layout->addWidget(body);
    return section;
}

void AboutSettingsView::sendFeedback()
{
    // Strict parsing rejects addresses with invalid characters, and the scheme check drops empty
    // or relative ones such as "feedback", so only an absolute URL reaches the opener.
    const QUrl address(m_feedbackAddress, QUrl::StrictMode);
    if (address.isValid() && !address.scheme().isEmpty())
        m_urlOpener.openUrl(address);
}

void AboutSettingsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The view's own background is painted by LiquidGlassModifier over its whole rectangle.
    LiquidGlassModifier{10}.paint(painter, QRectF(rect()));
}
