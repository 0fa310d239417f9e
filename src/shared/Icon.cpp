/*
 * Parses an icon string into a form and draws it as a fixed-size widget. The constructor parses
 * once and loads the image when a file is named. It then fixes the widget to the content size,
 * adding padding on both sides and a soft drop shadow for decorated forms. Painting clips
 * decorated forms to a rounded rectangle, fills the optional background and draws the content
 * inset by the padding.
 */
#include "shared/Icon.h"

#include "shared/CharacterCount.h"
#include "shared/Symbols.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

namespace {

// A prefix matches only on whole characters: "text:" does not match when the character after it
// combines with the colon.
bool startsWithWhole(const QString& text, const QString& prefix)
{
    if (!text.startsWith(prefix))
        return false;
    // The grapheme boundary check at the prefix's end is what rejects a combining mark right after
    // the colon.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(prefix.size());
    return finder.isAtBoundary();
}

qreal labelFontSize(qsizetype characters)
{
    // Longer labels get smaller text: one character is 14 px, two are 8 px, three are 5 px.
    switch (characters) {
    case 1:
        return 14;
    case 2:
        return 8;
    default:
        return 5;
    }
}

} // namespace

IconForm parseIconForm(const QString& text)
{
    using Kind = IconForm::Kind;
    // Prefixes are tried in this order. The value is whatever follows the prefix, possibly empty.
    const std::pair<QString, Kind> prefixes[] = {
        {QStringLiteral("file://"), Kind::File},
        {QStringLiteral("symbol:"), Kind::Symbol},
        {QStringLiteral("emoji:"), Kind::Emoji},
        {QStringLiteral("text:"), Kind::Text},
    };
    for (const auto& [prefix, kind] : prefixes) {
        if (startsWithWhole(text, prefix))
            return {kind, text.mid(prefix.size()), {}};
    }
    // Without a prefix, exactly two blank-separated words make "name label". "star AB" gives a
    // labelled star and "star ABCD" a plain star. One word or three words give a plain circle.
    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return {Kind::PlainSymbol, QStringLiteral("circle"), {}};
    const qsizetype labelLength = characterCount(pieces.at(1));
    if (labelLength <= 3)
        return {Kind::LabelledSymbol, pieces.at(0), pieces.at(1)};
    return {Kind::PlainSymbol, pieces.at(0), {}};
}

Icon::Icon(const QString& text, qreal size, std::optional<QColor> backgroundColor, QWidget* parent)
    : QWidget(parent)
    , m_form(parseIconForm(text))
    , m_size(size)
    , m_backgroundColor(backgroundColor)
{
    if (m_form.kind == IconForm::Kind::File)
        m_fileImage = QImageReader(m_form.value).read(); // a file that is no image draws an empty frame
    const QSizeF content = contentSize();
    const qreal inset = m_form.decorated() ? 2 * padding : 0;
    // For a 24-point symbol this gives 24 + 2 × 5 = 34 pixels square. A plain symbol stays at 17 ×
    // 17.
    m_outerSize = QSizeF(content.width() + inset, content.height() + inset).toSize();
    setFixedSize(m_outerSize);
    if (m_form.decorated()) {
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(QColor(0, 0, 0, qRound(0.1 * 255)));
        shadow->setBlurRadius(4);
        shadow->setOffset(0, 1);
        setGraphicsEffect(shadow);
    }
}

QFont Icon::textFont(qreal pixelSize, QFont::Weight weight) const
{
    QFont font = this->font();
    // The size is rounded to whole pixels and kept at least 1, so a tiny size still gives a usable
    // font.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(weight);
    return font;
}

QSizeF Icon::contentSize() const
{
    switch (m_form.kind) {
    case IconForm::Kind::Text: {
        // A text form is as wide as its bold text at 70% of the size, so it grows with the text,
        // unlike every other form.
        const QFontMetricsF metrics(textFont(0.7 * m_size, QFont::Bold));
        return {metrics.horizontalAdvance(m_form.value), metrics.height()};
    }
    case IconForm::Kind::PlainSymbol:
        // Plain symbols ignore the requested size.
        return {naturalSymbolSize, naturalSymbolSize};
    default:
        return {m_size, m_size};
    }
}

void Icon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer(QPointF(0, 0), QSizeF(m_outerSize));
    if (!m_form.decorated()) {
        paintContent(painter, outer);
        return;
    }
    QPainterPath rounded;
    rounded.addRoundedRect(outer, cornerRadius, cornerRadius);
    // Clipping keeps the background and the content inside the rounded corners.
    painter.setClipPath(rounded);
    if (m_backgroundColor)
        painter.fillPath(rounded, *m_backgroundColor);
    paintContent(painter, outer.adjusted(padding, padding, -padding, -padding));
}

void Icon::paintContent(QPainter& painter, const QRectF& box) const
{
    const QColor foreground = palette().color(QPalette::WindowText);
    const qreal ratio = devicePixelRatioF();
    switch (m_form.kind) {
    case IconForm::Kind::File: {
        if (m_fileImage.isNull())
            return;
        // The image is first given a square size of its own, so it fills the whole square.
        painter.drawImage(box, m_fileImage);
        return;
    }
    case IconForm::Kind::Symbol:
    case IconForm::Kind::PlainSymbol:
        painter.drawImage(box.topLeft(), Symbols::render(m_form.value, box.size(), foreground, ratio));
        return;
    case IconForm::Kind::LabelledSymbol:
        // The symbol is rendered first, and the label is then centred over the same box.
        painter.drawImage(box.topLeft(), Symbols::render(m_form.value, box.size(), foreground, ratio, false));
        painter.setPen(foreground);
        // The label's pixel size follows its character count through labelFontSize.
        painter.setFont(textFont(labelFontSize(characterCount(m_form.label)), QFont::Medium));
        painter.drawText(box, Qt::AlignCenter, m_form.label);
        return;
    case IconForm::Kind::Emoji:
        painter.setPen(foreground);
        painter.setFont(textFont(m_size, QFont::Normal));
        painter.drawText(box, Qt::AlignCenter, m_form.value);
        return;
    case IconForm::Kind::Text:
        painter.setPen(foreground);
        painter.setFont(textFont(0.7 * m_size, QFont::Bold));
        painter.drawText(box, Qt::AlignCenter, m_form.value);
        return;
    }
}
