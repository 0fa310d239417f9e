/*
 * Builds the loading face: a centred row holding the LoadingView and the StopButton, with a fixed
 * width and the layout's height. While the row is shown, a 300 ms timer advances the model's dot
 * count and copies it into the label. The stop button halts the timer and calls the model's stop.
 */
#include "popbar/LoadingRow.h"

#include "popbar/LoadingView.h"
#include "popbar/PopBarModel.h"
#include "popbar/StopButton.h"
#include "widgets/BarGeometry.h"

#include <QHBoxLayout>

namespace {
constexpr int dotIntervalMs = 300;
constexpr int rowSpacing = 8;
} // namespace

LoadingRow::LoadingRow(PopBarModel& bar, QWidget* parent)
    : QWidget(parent)
    , m_bar(bar)
    , m_label(new LoadingView(this))
    , m_stop(new StopButton(
          [this] {
              // The timer stops first, so no tick changes the dots after stop.
              m_dotTimer.stop();
              m_bar.stop();
          },
          this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowSpacing);
    row->addStretch();
    row->addWidget(m_label, 0, Qt::AlignVCenter);
    row->addWidget(m_stop, 0, Qt::AlignVCenter);
    row->addStretch();
    setFixedWidth(BarMetrics::loadingRowWidth);
    // The height comes from the layout's hint, the taller of the label and the button.
    setFixedHeight(row->sizeHint().height());

    // The label starts at the model's present count rather than its own zero.
    m_label->setDotCount(m_bar.dotCount());
    m_dotTimer.setInterval(dotIntervalMs);
    // A precise timer keeps the 300 ms steps even.
    m_dotTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_dotTimer, &QTimer::timeout, this, [this] {
        m_bar.tickDots();
        m_label->setDotCount(m_bar.dotCount());
    });
}

QRegion LoadingRow::paintedShape() const
{
    // Activating places the children even before the row has been shown, so their positions below
    // are valid.
    layout()->activate(); // the label and the button placed for the row's present size
    const QPolygon label = m_label->shape().toFillPolygon().toPolygon().translated(m_label->pos());
    // The label's rounded path is moved to the label's position and joined with an ellipse in the
    // stop button's rectangle.
    return QRegion(label) + QRegion(m_stop->geometry(), QRegion::Ellipse);
}

void LoadingRow::showEvent(QShowEvent* event)
{
    // The dots tick only while the row is visible, and hideEvent stops them again.
    m_dotTimer.start();
    QWidget::showEvent(event);
}

void LoadingRow::hideEvent(QHideEvent* event)
{
    m_dotTimer.stop();
    QWidget::hideEvent(event);
}
