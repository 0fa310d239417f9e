/*
 * Implements the prompt row: a frameless QLineEdit over a darkened field, a submit tile to its
 * right, and a conical-gradient border turned by a looping animation. fieldArea() is shared by
 * resizeEvent, which places the line edit and the tile, and by paintEvent, which draws the field
 * and the placeholder, so both stay aligned. The animation runs only while the widget is shown,
 * and each of its steps repaints. Submitting calls the stored callback, either from the tile's
 * click or from Return caught by an event filter on the line edit.
 */
#include "widgets/TextInputView.h"

#include "widgets/BarGeometry.h"
#include "widgets/BarIconTile.h"
#include "widgets/BarPainting.h"

#include <QConicalGradient>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace {
constexpr qreal rowSpacing = 8;
constexpr qreal rowPaddingX = 8;
constexpr qreal rowPaddingY = 6;
constexpr qreal fieldPaddingX = 12;
constexpr qreal fieldPaddingY = 8;
constexpr qreal fieldCornerRadius = 6;
constexpr qreal borderWidth = 2;
constexpr int turnMs = 3000;
constexpr int focusDelayMs = 200;

const QColor blue(10, 132, 255);
const QColor purple(191, 90, 242);
const QColor pink(255, 55, 95);
const QColor green(48, 209, 88);
} // namespace

TextInputView::TextInputView(const QString& placeHolder, bool isGradientActive, std::function<void()> onSubmit,
                             QWidget* parent)
    : QWidget(parent)
    , m_placeHolder(placeHolder)
    , m_isGradientActive(isGradientActive)
    , m_onSubmit(std::move(onSubmit))
    , m_field(new QLineEdit(this))
    , m_submit(new BarIconTile(QStringLiteral("symbol:arrow.right.circle.fill"), BarMetrics::tileIconSize, this))
    , m_rotation(new QVariantAnimation(this))
{
    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The line edit paints no background or frame, so the field and placeholder painted by this
    // widget show through it.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: white; border: none; }"));
    m_field->installEventFilter(this);
    // The placeholder is drawn here and not by the line edit, so each edit must repaint to hide or
    // show it.
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        update();
        emit textChanged(text);
    });

    m_submit->setLookFollowsPointer(true);
    connect(m_submit, &QAbstractButton::clicked, this, [this] { m_onSubmit(); });

    m_rotation->setStartValue(0.0);
    m_rotation->setEndValue(360.0);
    m_rotation->setDuration(turnMs);
    // A loop count of -1 repeats without end; 0 to 360 degrees over 3000 ms makes one turn every
    // three seconds.
    m_rotation->setLoopCount(-1);
    connect(m_rotation, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

QString TextInputView::text() const
{
    return m_field->text();
}

void TextInputView::setText(const QString& text)
{
    m_field->setText(text);
}

bool TextInputView::isPlaceHolderShown() const
{
    return m_field->text().isEmpty();
}

QSize TextInputView::sizeHint() const
{
    // A line edit hint of 20 gives a field 36 high; the larger of that and the tile's size, plus
    // 12 of row padding, is the height.
    const qreal height = qMax<qreal>(BarMetrics::tileSize, m_field->sizeHint().height() + 2 * fieldPaddingY)
        + 2 * rowPaddingY;
    return QSize(BarMetrics::smartEditWidth, qRound(height));
}

QRectF TextInputView::fieldArea() const
{
    const qreal fieldHeight = m_field->sizeHint().height() + 2 * fieldPaddingY;
    // The field ends one spacing left of the submit tile, which sits against the right padding;
    // resizeEvent places the tile by the same arithmetic.
    const qreal right = width() - rowPaddingX - BarMetrics::tileSize - rowSpacing;
    return QRectF(rowPaddingX, (height() - fieldHeight) / 2, right - rowPaddingX, fieldHeight);
}

void TextInputView::resizeEvent(QResizeEvent* event)
{
    const QRectF area = fieldArea();
    m_field->setGeometry(area.adjusted(fieldPaddingX, fieldPaddingY, -fieldPaddingX, -fieldPaddingY).toRect());
    m_submit->move(qRound(width() - rowPaddingX - BarMetrics::tileSize), qRound((height() - BarMetrics::tileSize) / 2));
    QWidget::resizeEvent(event);
}

void TextInputView::showEvent(QShowEvent* event)
{
    // The line edit is the timer's context object, so the focus call is dropped if the field is
    // destroyed before the delay ends.
    QTimer::singleShot(focusDelayMs, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
    m_rotation->start();
    QWidget::showEvent(event);
}

void TextInputView::hideEvent(QHideEvent* event)
{
    m_rotation->stop();
    QWidget::hideEvent(event);
}

void TextInputView::mousePressEvent(QMouseEvent* event)
{
    if (fieldArea().contains(event->position()))
        m_field->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

bool TextInputView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Keypad Enter carries KeypadModifier, so that bit is masked out; with Shift or any other
        // modifier, the key goes on to the line edit. Returning true keeps the line edit from
        // seeing the submitting key.
        if (isReturn && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            m_onSubmit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TextInputView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const QPainterPath outline = roundedRect(bounds, BarMetrics::cornerRadius);
    paintBarMaterial(painter, outline, this);

    const QRectF area = fieldArea();
    // Black at alpha 51, about 20 % opacity.
    painter.fillPath(roundedRect(area, fieldCornerRadius), QColor(0, 0, 0, 51));
    if (m_field->text().isEmpty()) {
        QColor placeHolderColor(Qt::white);
        placeHolderColor.setAlphaF(0.7);
        painter.setPen(placeHolderColor);
        painter.setFont(m_field->font());
        // Inset only on the left, where the line edit's text starts, and centred vertically in the
        // full field height.
        painter.drawText(area.adjusted(fieldPaddingX, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_placeHolder);
    }

    // Qt's conical gradient runs counter-clockwise from its angle; the border's colours run clockwise
    // from `rotation`, so both the angle and the stops are mirrored.
    const qreal rotation = m_rotation->currentValue().toReal();
    QConicalGradient gradient(bounds.center(), -rotation);
    const QColor middle1 = m_isGradientActive ? purple : green;
    const QColor middle2 = m_isGradientActive ? pink : green;
    gradient.setColorAt(0.0, blue);
    // Position 2/3 of Qt's counter-clockwise sweep is one third of the way round clockwise; when
    // the gradient is inactive, both middle stops are green.
    gradient.setColorAt(1.0 - 1.0 / 3.0, middle1);
    gradient.setColorAt(1.0 - 2.0 / 3.0, middle2);
    gradient.setColorAt(1.0, blue);
    QPen border(QBrush(gradient), borderWidth);
    border.setJoinStyle(Qt::MiterJoin);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen width, so the whole stroke lies inside the widget instead of half of
    // it being clipped.
    painter.drawPath(roundedRect(bounds.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2),
                                 BarMetrics::cornerRadius));
}
