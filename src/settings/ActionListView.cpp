/*
 * Builds the Actions page: a header, a search box, and a stack holding either a scrolling
 * SlidingColumn of ActionRow widgets or an empty state. Typing goes to the model, and the clear
 * button calls the model's clearSearch. The model's displayChanged drives refresh. refresh puts
 * the stored query back into the field, reuses rows by action identifier, creates missing rows and
 * deletes dropped ones later, then hands the ordered list to the column and picks which stack page
 * to show. A non-spontaneous show asks the model to reconcile the stored order.
 */
#include "settings/ActionListView.h"

#include "actions/ActionPreferences.h"
#include "settings/ActionListModel.h"
#include "settings/ActionRow.h"
#include "settings/CircleSymbolButton.h"
#include "settings/SettingsLabel.h"
#include "settings/SlidingColumn.h"
#include "settings/SymbolView.h"
#include "shared/ColorTheme.h"
#include "shared/ScrollIndicator.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QColor textColor(qreal opacity = 1)
{
    QColor color = ColorTheme::isDark() ? QColor(Qt::white) : QColor(Qt::black);
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// These colours are read when called, so SearchBox picks up the current scheme on each repaint,
// while fillBackground fixes a colour at construction.
QColor pageBackground()
{
    return ColorTheme::isDark() ? colorFromHex(QStringLiteral("#1D1D1D")) : QColor(Qt::white);
}

QColor panelFill()
{
    return ColorTheme::isDark() ? ColorTheme::darkSurface() : colorFromHex(QStringLiteral("#F5F5F5"));
}

QColor borderColor()
{
    QColor color = ColorTheme::isDark() ? ColorTheme::accent() : colorFromHex(QStringLiteral("#9D3DE4"));
    color.setAlphaF(0.2f);
    return color;
}

// Auto-fill is needed for the palette's Window colour to be painted behind the widget.
void fillBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The search box's rounded panel with its faint border.
class SearchBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // Inset by half a pixel so the 1-pixel stroke lands on whole pixels inside the widget and
        // is not clipped at its edges.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(shape, panelFill());
        painter.strokePath(shape, QPen(borderColor(), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    }
};

} // namespace

ActionListView::ActionListView(const PluginManager& pluginMgr, ActionPreferences& preferences,
                               EventManager& eventManager, QWidget* parent)
    : QWidget(parent)
    , m_model(new ActionListModel(pluginMgr, preferences, eventManager, this))
{
    fillBackground(this, pageBackground());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(makeHeader());
    root->addWidget(makeSearchSection());

    // Page 0 is the scroll area and page 1 the empty state; refresh relies on widget(0) being the
    // scroll area.
    m_results = new QStackedWidget(this);
    auto* scroll = new QScrollArea(m_results);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(100);
    scroll->viewport()->setAutoFillBackground(false);
    drawAsScrollIndicator(scroll->verticalScrollBar());
    m_column = new SlidingColumn(QMargins(8, 8, 8, 8), 4);
    scroll->setWidget(m_column);
    m_results->addWidget(scroll);
    m_emptyState = makeEmptyState();
    m_results->addWidget(m_emptyState);
    root->addWidget(m_results, 1);

    // These connections need m_searchField and m_clearButton, so they come after
    // makeSearchSection; refresh(false) then fills the list once without animation.
    connect(m_searchField, &QLineEdit::textChanged, m_model, &ActionListModel::searchFieldChanged);
    connect(m_clearButton, &QAbstractButton::clicked, m_model, &ActionListModel::clearSearch);
    connect(m_model, &ActionListModel::displayChanged, this, &ActionListView::refresh);
    refresh(false);
}

QWidget* ActionListView::makeHeader()
{
    auto* header = new QWidget(this);
    fillBackground(header, panelFill());
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->addWidget(settingsLabel(tr("Actions List"), 22, QFont::DemiBold, textColor(), header));
    layout->addWidget(
        settingsLabel(tr("Browse and manage your actions..."), 11, QFont::Normal, textColor(0.6), header));
    return header;
}

QWidget* ActionListView::makeSearchSection()
{
    auto* section = new QWidget(this);
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(20, 10, 20, 10);
    auto* box = new SearchBox(section);
    sectionLayout->addWidget(box);

    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 16, textColor(0.6), box));

    m_searchField = new QLineEdit(box);
    m_searchField->setFrame(false);
    m_searchField->setFixedHeight(30);
    m_searchField->setTextMargins(4, 0, 0, 0);
    m_searchField->setPlaceholderText(tr("Search actions..."));
    QPalette palette = m_searchField->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, textColor());
    palette.setColor(QPalette::PlaceholderText, textColor(0.6));
    m_searchField->setPalette(palette);
    layout->addWidget(m_searchField, 1);

    m_clearButton = new CircleSymbolButton(16, 0, box);
    m_clearButton->setLook(QStringLiteral("xmark.circle.fill"), textColor(0.6), Qt::transparent);
    layout->addWidget(m_clearButton);
    return section;
}

QWidget* ActionListView::makeEmptyState()
{
    auto* empty = new QWidget(m_results);
    auto* layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 40, 0, 40);
    layout->setSpacing(16);
    // Nested opacities: the symbol is drawn at 0.6 × 0.5 = 0.3 and the hint below at 0.6 × 0.8 =
    // 0.48.
    layout->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 48, textColor(0.6 * 0.5), empty), 0,
                      Qt::AlignHCenter);
    //: Empty state message
    const QString nothingFound = tr("No actions found");
    layout->addWidget(settingsLabel(nothingFound, 16, QFont::Medium, textColor(0.6), empty), 0, Qt::AlignHCenter);
    //: Empty state description
    QLabel* hint = settingsLabel(tr("Try adjusting your search or check your actions"), 14, QFont::Normal,
                                 textColor(0.6 * 0.8), empty);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    layout->addStretch(1);
    return empty;
}

QList<ActionRow*> ActionListView::rows() const
{
    QList<ActionRow*> rows;
    // The static cast holds because refresh gives the column only ActionRow widgets.
    for (QWidget* row : m_column->rows())
        rows.append(static_cast<ActionRow*>(row));
    return rows;
}

bool ActionListView::showsEmptyState() const
{
    return m_results->currentWidget() == m_emptyState;
}

void ActionListView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window brought back from the task bar is not the page being shown again.
    if (!event->spontaneous())
        m_model->pageShown();
}

// The field writes the search text itself; only a change made elsewhere (the clear button, or the text
// kept from an earlier visit) is put back into it, and that must not count as a search.
void ActionListView::showSearchText()
{
    const QString query = m_model->preferences().searchQuery();
    // Comparing first avoids setText when the field already holds the query, which keeps the
    // cursor and undo history while the user types.
    if (m_searchField->text() != query) {
        const QSignalBlocker quiet(m_searchField);
        m_searchField->setText(query);
    }
    // The clear button is shown only while there is a query.
    m_clearButton->setVisible(!query.isEmpty());
}

void ActionListView::refresh(bool animated)
{
    showSearchText();
    QHash<QString, ActionRow*> existing;
    for (ActionRow* row : rows())
        existing.insert(row->identifier(), row);

    QList<QWidget*> shown;
    for (const PerformAction& action : m_model->displayedActions()) {
        // take removes each reused row from the map, so what is left afterwards is the set no
        // longer shown; for example, A, B and C shown with a query matching only B leaves A and C
        // to delete, and B keeps its hover state.
        ActionRow* row = existing.take(action.actionMeta().identifier);
        if (!row)
            row = new ActionRow(action, m_model->preferences(), m_column);
        shown.append(row);
    }
    // A row may be the sender of the change being shown.
    for (ActionRow* gone : std::as_const(existing)) {
        // Hidden at once so it disappears now; deleteLater delays the delete until a row that sent
        // the change has returned from its handler.
        gone->hide();
        gone->deleteLater();
    }
    m_column->setRows(shown, animated);
    // An empty result switches to the empty state; otherwise page 0, the scroll area, is shown.
    m_results->setCurrentWidget(shown.isEmpty() ? m_emptyState : m_results->widget(0));
}
