/*
 * Animates the loading row. A nested Bars widget paints 30 gradient bars and a spinner on the
 * glass material, and a 33 ms timer (about 30 frames a second) repaints it while the row is
 * visible. Bar opacity and spinner angle are functions of the seconds since the last showEvent,
 * read from an elapsed clock, so each frame depends only on the time and not on how many ticks
 * arrived. showEvent draws new heights, sets the target opacity and restarts the clock and the
 * timer; hideEvent stops the timer.
 */
#include "audio/LoadingPlayerView.h"

#include "audio/PlayerStyle.h"
#include "shared/ColorTheme.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <cmath>

namespace {
// One leg of the pulse lasts 1.2 s, and each bar lags its left neighbour by 0.03 s, so bar 29
// starts 0.87 s after bar 0.
constexpr double kPulseSeconds = 1.2;
constexpr double kBarDelaySeconds = 0.03;
constexpr double kPulsedAmount = 0.3;
constexpr int kBarWidth = 3;
constexpr int kBarSpacing = 4;
constexpr int kSpinnerSide = 26; // the platform's spinner at 0.8 of its size
constexpr int kFrameMs = 33;

const QEasingCurve& easeInOut()
{
    // Built once, on first use: a symmetric ease-in-out curve, so half the time gives half the
    // change.
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return bezier;
    }();
    return curve;
}
} // namespace

// The progress area of the loading row: the bars and the spinner.
class LoadingPlayerView::Bars : public QWidget {
public:
    // Reads the row's private heights, clock and barOpacity, which a nested class may do.
    explicit Bars(LoadingPlayerView& row)
        : QWidget(&row)
        , m_row(row)
    {
        setFixedHeight(PlayerStyle::progressAreaHeight);
        setMaximumWidth(PlayerStyle::progressAreaMaxWidth);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PlayerStyle::paintMaterial(painter, rect(), 12, 0.2);
        // Clipping keeps the 206 px bar stack from spilling over when the area is narrower than
        // that.
        painter.setClipRect(rect());

        // Before the first show the clock is invalid, so time counts as 0.
        const double seconds = m_row.m_clock.isValid() ? m_row.m_clock.elapsed() / 1000.0 : 0;
        // 30 bars of 3 px plus 29 gaps of 4 px is 206 px, centred horizontally.
        const int stackWidth = barCount * kBarWidth + (barCount - 1) * kBarSpacing;
        qreal x = (width() - stackWidth) / 2.0;
        QColor top = ColorTheme::accent();
        top.setAlphaF(0.3);
        QColor bottom = ColorTheme::accent();
        bottom.setAlphaF(0.1);
        for (int i = 0; i < barCount; ++i) {
            const int barHeight = m_row.m_barHeights[size_t(i)];
            // Heights run from 8 to 28 px, and each bar is centred vertically.
            const QRectF bar(x, (height() - barHeight) / 2.0, kBarWidth, barHeight);
            QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
            fill.setColorAt(0, top);
            fill.setColorAt(1, bottom);
            painter.setOpacity(m_row.barOpacity(i, seconds));
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(bar, 2, 2);
            x += kBarWidth + kBarSpacing;
        }
        painter.setOpacity(1);
        paintSpinner(painter, seconds);
    }

private:
    // A 26 px box centred in the area; a 3 px inset leaves a 20 px ring. A faint full circle is
    // drawn under a 100° accent arc.
    void paintSpinner(QPainter& painter, double seconds)
    {
        const QRectF box(width() / 2.0 - kSpinnerSide / 2.0, height() / 2.0 - kSpinnerSide / 2.0, kSpinnerSide,
                         kSpinnerSide);
        const qreal inset = 3;
        const QRectF ring = box.adjusted(inset, inset, -inset, -inset);
        QColor faint = ColorTheme::accent();
        faint.setAlphaF(0.25);
        painter.setPen(QPen(faint, 2.5));
        painter.drawEllipse(ring);
        painter.setPen(QPen(ColorTheme::accent(), 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt arc angles are in sixteenths of a degree, counter-clockwise positive. Negating makes
        // the arc turn clockwise once a second: at 0.25 s it starts at −90°.
        const int start = int(-std::fmod(seconds, 1.0) * 360 * 16);
        painter.drawArc(ring, start, 100 * 16);
    }

    LoadingPlayerView& m_row;
};

// The target equals the starting amount until the first show, so barOpacity returns a constant
// until showEvent sets the pulse target.
LoadingPlayerView::LoadingPlayerView(double animationAmount, QWidget* parent)
    : QWidget(parent)
    , m_animationAmount(animationAmount)
    , m_targetAmount(animationAmount)
    , m_bars(new Bars(*this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(0);
    row->addWidget(PlayerStyle::makeTimeLabel(tr("--:--"), 0.3, this));
    row->addWidget(m_bars, 1);
    row->addWidget(PlayerStyle::makeTimeLabel(tr("--:--"), 0.3, this));
    row->addStretch(0);

    m_frameTimer.setInterval(kFrameMs);
    // Each tick repaints only the bars, not the labels.
    connect(&m_frameTimer, &QTimer::timeout, m_bars, qOverload<>(&QWidget::update));
}

// With amount 1.0 and target 0.3, bar 0 at 0.6 s is half way through its first leg: 1.0 + (0.3 −
// 1.0) × 0.5 = 0.65.
double LoadingPlayerView::barOpacity(int index, double seconds) const
{
    // Each bar eases from the amount it was built with to the target and back, forever, a little
    // after the bar to its left.
    const double t = seconds - index * kBarDelaySeconds;
    if (t <= 0 || m_targetAmount == m_animationAmount)
        return m_animationAmount;
    const double cycles = t / kPulseSeconds;
    const double whole = std::floor(cycles);
    const double eased = easeInOut().valueForProgress(cycles - whole);
    // Odd legs run back from the target to the starting amount, so each full pulse takes 2.4 s.
    const bool returning = std::fmod(whole, 2.0) == 1.0;
    const double from = returning ? m_targetAmount : m_animationAmount;
    const double to = returning ? m_animationAmount : m_targetAmount;
    return from + (to - from) * eased;
}

void LoadingPlayerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Built anew each time the row appears: fresh heights, and the pulse starts again.
    for (int& height : m_barHeights)
        height = QRandomGenerator::global()->bounded(8, 29);
    m_targetAmount = kPulsedAmount;
    m_clock.start();
    m_frameTimer.start();
}

void LoadingPlayerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_frameTimer.stop();
}
