/*
 * Builds the overflow list as a fixed-size scroll area with both scroll bars off, holding a
 * rounded, shadowed stack with one OverflowRow per option. All rows share the picker's
 * StateManager, so the hover highlight is one stored id. A row click goes through selectOption,
 * which first sets the bar's dropdown flag to false and then runs the action through
 * runListAction, with the stored selection and the loading setter.
 */
#include "popbar/DropDownPicker.h"

#include "popbar/BarActionRun.h"
#include "popbar/OverflowRow.h"
#include "widgets/BarGeometry.h"
#include "widgets/BarPainting.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The rows' stack with its backdrop: the material, rounded, casting a faint shadow.
class OptionStack : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QPainterPath shape = roundedRect(rect(), BarMetrics::cornerRadius);
        paintSoftShadow(painter, shape, QColor(0, 0, 0, 26), 4, QPointF(0, 2));
        paintBarMaterial(painter, shape, this);
    }
};

} // namespace

DropDownPicker::DropDownPicker(QList<PerformAction> options, SelectedTextContext ctx, qreal maxHeight, qreal width,
                               std::function<void(bool)> setLoading, std::function<void(bool)> setShowDropdown,
                               QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_ctx(std::move(ctx))
    , m_setLoading(std::move(setLoading))
    , m_setShowDropdown(std::move(setShowDropdown))
    , m_scroll(new QScrollArea(this))
{
    // The size is fixed to the given width and height. Rows taller than that stay inside the
    // scroll area and move with the wheel, since both bars are off.
    setFixedSize(qRound(width), qRound(maxHeight));
    m_scroll->setGeometry(rect());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // Clears the backgrounds of the area and the viewport's child so only the stack's rounded
    // material shows, and its corners stay see-through.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);

    auto* stack = new OptionStack;
    stack->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(stack);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const PerformAction& option : m_options) {
        // Every row holds a reference to this picker's StateManager. The rows are children of the
        // stack, which the picker owns, so the manager outlives them.
        auto* row = new OverflowRow(option, m_stateManager, stack);
        // The option is captured by copy, so each lambda keeps its own action.
        connect(row, &QAbstractButton::clicked, this, [this, option] { selectOption(option); });
        rows->addWidget(row);
    }
    m_scroll->setWidget(stack);
}

void DropDownPicker::selectOption(const PerformAction& action)
{
    // Closing first makes FullBarFace hide this picker and release it with deleteLater. Deletion
    // is deferred, so this object still exists to run the action.
    m_setShowDropdown(false);
    runAction(action);
}

void DropDownPicker::runAction(const PerformAction& action)
{
    runListAction(action, m_ctx, m_setLoading);
}
