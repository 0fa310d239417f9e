#include "popbar/PopBarView.h"

#include "popbar/CompactButton.h"
#include "popbar/DelayScheduler.h"
#include "popbar/FullBarFace.h"
#include "popbar/LoadingRow.h"
#include "popbar/SmartEditFace.h"
#include "widgets/BarGeometry.h"
#include "windows/FloatingPanel.h"

#include <QEvent>
#include <QHBoxLayout>

PopBarView::PopBarView(QList<PerformAction> actions, QList<PerformAction> moreActions, SelectedTextContext ctx,
                       std::function<void()> onClick, bool isCustomEditVisible, PopBarServices services,
                       DelayScheduler& scheduler, QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(actions), std::move(moreActions), std::move(ctx), std::move(onClick), isCustomEditVisible,
              std::move(services))
    , m_scheduler(scheduler)
    , m_face(m_model.face())
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_faceWidget = makeFace(m_face);
    layout->addWidget(m_faceWidget);
    redraw();
    connect(&m_model, &PopBarModel::changed, this, &PopBarView::scheduleRedraw);
}

// The face refers to the model: it goes while the model is still there, before a window closing in
// QWidget's destructor could tell it that it left the screen.
PopBarView::~PopBarView()
{
    delete m_faceWidget;
}

bool PopBarView::event(QEvent* event)
{
    // Opening the list must not move the bar row: a list hanging below keeps the panel's top edge,
    // and the row, laid out from the right, keeps its right edge as the list widens the panel.
    if (event->type() == QEvent::ParentChange) {
        disconnect(m_placedBelow);
        if (auto* panel = qobject_cast<FloatingPanel*>(window())) {
            panel->setGrowsDownward(m_model.canShowDropdownBelow());
            panel->setKeepsRightEdge(true);
            // The room kept above the row would put the row far under the pointer: the row comes first.
            m_placedBelow = connect(panel, &FloatingPanel::placedBelowPointer, this, [this] {
                m_model.hangBelowPointer();
                redraw();
            });
        }
        updatePanelShape();
    }
    const bool handled = QWidget::event(event);
    // The panel fits itself to a new face a moment after it was drawn, and places the view anew.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        updatePanelShape();
    return handled;
}

void PopBarView::takeSelection(SelectedTextContext ctx)
{
    m_model.takeSelection(std::move(ctx));
    redraw();
}

void PopBarView::scheduleRedraw()
{
    // State changes within one turn are drawn together: an action that raises and lowers the loading
    // flag in one go never shows the loading row.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_redrawPending = false;
            redraw();
        },
        Qt::QueuedConnection);
}

void PopBarView::redraw()
{
    const PopBarFace face = m_model.face();
    if (face != m_face) {
        // The old face may be the very widget whose click changed the state: delete it later.
        m_faceWidget->hide();
        layout()->removeWidget(m_faceWidget);
        m_faceWidget->deleteLater();
        m_face = face;
        m_faceWidget = makeFace(face);
        layout()->addWidget(m_faceWidget);
        m_faceWidget->show();
    } else if (face == PopBarFace::Full) {
        static_cast<FullBarFace*>(m_faceWidget)->sync();
    }
    const int sidePadding = face == PopBarFace::Full ? qRound(BarMetrics::horizontalPadding) : 0;
    layout()->setContentsMargins(sidePadding, 0, sidePadding, 0);
    layout()->activate();
    updatePanelShape();
}

void PopBarView::updatePanelShape()
{
    auto* panel = qobject_cast<FloatingPanel*>(window());
    if (!panel)
        return;
    const std::optional<QRegion> shape = paintedShape();
    const QPoint facePosition = m_faceWidget->mapTo(panel, QPoint());
    panel->setContentShape(shape ? std::optional(shape->translated(facePosition)) : std::nullopt);
}

// The full bar's frame keeps room for its list, and the list may be narrower than the panel; the
// compact button and the loading row leave room around what they draw.
std::optional<QRegion> PopBarView::paintedShape() const
{
    switch (m_face) {
    case PopBarFace::Full:
        return static_cast<FullBarFace*>(m_faceWidget)->paintedShape();
    case PopBarFace::Compact:
        return static_cast<CompactButton*>(m_faceWidget)->paintedShape();
    case PopBarFace::Loading:
        return static_cast<LoadingRow*>(m_faceWidget)->paintedShape();
    case PopBarFace::SmartEdit:
        break; // its glow reaches over all of it
    }
    return std::nullopt;
}

QWidget* PopBarView::makeFace(PopBarFace face)
{
    switch (face) {
    case PopBarFace::Loading:
        return new LoadingRow(m_model, this);
    case PopBarFace::SmartEdit:
        return new SmartEditFace(m_model, this);
    case PopBarFace::Compact: {
        auto* button = new CompactButton(this);
        connect(button, &QAbstractButton::clicked, &m_model, &PopBarModel::leaveCompactMode);
        return button;
    }
    case PopBarFace::Full:
        break;
    }
    return new FullBarFace(m_model, m_scheduler, this);
}
