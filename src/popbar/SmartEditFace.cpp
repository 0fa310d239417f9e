/*
 * Builds the Smart Edit face: a text input inset by the glow's room, under a mouse-transparent
 * glow widget that covers the whole face and whose opacity a looping animation pulses. The input
 * starts with the model's text, each edit is written back to the model, and submitting calls the
 * model's submitSmartEdit. Showing the face starts the pulse; hiding it stops the pulse and tells
 * the model the face disappeared.
 */
#include "popbar/SmartEditFace.h"

#include "popbar/PopBarModel.h"
#include "shared/ColorTheme.h"
#include "widgets/BarGeometry.h"
#include "widgets/BarPainting.h"
#include "widgets/Glow.h"
#include "widgets/TextInputView.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {

constexpr int pulseMs = 1500;
constexpr qreal maxGlowOpacity = 0.6;
constexpr qreal glowLineWidth = 2;
constexpr int glowBlur = 4;
// The glow is drawn over the frame's edge and is not cut there: the face leaves it this much room.
constexpr int glowRoom = static_cast<int>(glowLineWidth / 2) + glowReach(glowBlur);

// The accent border drawn around the input, blurred, at the pulsing opacity.
class GlowBorder : public QWidget {
public:
    explicit GlowBorder(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    qreal glowOpacity = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const qreal dpr = devicePixelRatioF();
        const int blur = qRound(glowBlur * dpr);
        // The blurred stroke is built once and rebuilt only when the pixel ratio changes; each
        // animation frame just repaints the cached image at a new opacity.
        if (m_cache.isNull() || m_cache.devicePixelRatio() != dpr) {
            QImage stroke((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            stroke.setDevicePixelRatio(dpr);
            stroke.fill(Qt::transparent);
            QPainter strokePainter(&stroke);
            strokePainter.setRenderHint(QPainter::Antialiasing);
            strokePainter.setPen(QPen(Qt::white, glowLineWidth));
            const QRectF frame = QRectF(rect()).adjusted(glowRoom, glowRoom, -glowRoom, -glowRoom);
            strokePainter.drawPath(roundedRect(frame, BarMetrics::cornerRadius));
            strokePainter.end();
            m_cache = glowImage(stroke, blur, ColorTheme::accent());
        }
        QPainter painter(this);
        painter.setOpacity(glowOpacity);
        // The glow image is drawn shifted up and left by the blur's reach, turned from device
        // pixels into logical ones by dividing by the ratio.
        const qreal reach = glowReach(blur) / dpr;
        painter.drawImage(QPointF(-reach, -reach), m_cache);
    }

private:
    QImage m_cache;
};

} // namespace

SmartEditFace::SmartEditFace(PopBarModel& bar, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar)
    , m_input(new TextInputView(
          tr("Type here ..."), true, [&bar] { bar.submitSmartEdit(); }, this))
    , m_glow(new GlowBorder(this))
    , m_pulse(new QSequentialAnimationGroup(this))
{
    setFixedSize(BarMetrics::smartEditWidth + 2 * glowRoom, BarMetrics::smartEditHeight + 2 * glowRoom);
    m_input->setGeometry(glowRoom, glowRoom, BarMetrics::smartEditWidth, BarMetrics::smartEditHeight);
    m_glow->setGeometry(rect());
    m_input->setText(m_bar.inputText());
    connect(m_input, &TextInputView::textChanged, this, [this](const QString& text) { m_bar.setInputText(text); });

    auto* glow = static_cast<GlowBorder*>(m_glow);
    // Two halves of 1500 ms make one 3 s pulse: opacity from 0 up to 0.6, then back down to 0.
    for (const auto& [from, to] : {std::pair{0.0, maxGlowOpacity}, std::pair{maxGlowOpacity, 0.0}}) {
        auto* half = new QVariantAnimation(m_pulse);
        half->setStartValue(from);
        half->setEndValue(to);
        half->setDuration(pulseMs);
        half->setEasingCurve(QEasingCurve::InOutSine);
        connect(half, &QVariantAnimation::valueChanged, m_glow, [glow](const QVariant& value) {
            glow->glowOpacity = value.toReal();
            glow->update();
        });
        m_pulse->addAnimation(half);
    }
    // A loop count of -1 repeats the pulse until hideEvent stops it.
    m_pulse->setLoopCount(-1);
}

void SmartEditFace::showEvent(QShowEvent* event)
{
    m_pulse->start();
    QWidget::showEvent(event);
}

void SmartEditFace::hideEvent(QHideEvent* event)
{
    m_pulse->stop();
    m_bar.smartEditDisappeared();
    QWidget::hideEvent(event);
}
