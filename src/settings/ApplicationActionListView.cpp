/*
 * Builds the Excluded Applications page: a header, a picker of running applications inside a
 * rounded panel, a divider and a list section. The ExcludedAppsModel member holds the data. A
 * choice in the picker goes to setSelectedApp, and the model's changed signal runs rebuild.
 * rebuild refills the picker with its signals blocked, then swaps the list area for either an
 * empty state or a scrolling list of rows. Each row's trash button removes its own application
 * from the model.
 */
#include "settings/ApplicationActionListView.h"

#include "settings/ExcludedAppRow.h"
#include "settings/RoundedPanel.h"
#include "settings/SettingsLabel.h"
#include "settings/SettingsPageColors.h"
#include "shared/PageScrollArea.h"
#include "shared/Symbols.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Scales the colour's existing alpha, so 0.6 on an opaque colour gives 0.6, and 0.5 on that result
// gives 0.3.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QFont pickerEntryFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(14);
    font.setWeight(QFont::Medium);
    return font;
}
} // namespace

ApplicationActionListView::ApplicationActionListView(SettingsStore& settings, EventManager& eventManager,
                                                     RunningApplications& running, AppRegistry& registry,
                                                     QWidget* parent)
    : QWidget(parent)
    , m_model(settings, eventManager, running, registry)
{
    setWindowTitle(tr("Excluded Apps"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);
    root->addWidget(makeHeader());
    root->addWidget(makePickerSection());

    auto* divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    // A 1-pixel line in the text colour at 15% opacity, painted through the palette with
    // auto-fill.
    dividerPalette.setColor(QPalette::Window, withOpacity(SettingsPageColors::text(), 0.15));
    divider->setPalette(dividerPalette);
    root->addWidget(divider);

    auto* listSection = new QWidget;
    // This layout holds exactly one m_listContent at a time, and rebuild swaps it.
    m_listSection = new QVBoxLayout(listSection);
    m_listSection->setContentsMargins(0, 8, 0, 0);
    m_listSection->setSpacing(0);
    root->addWidget(listSection, 1);

    connect(&m_model, &ExcludedAppsModel::changed, this, &ApplicationActionListView::rebuild);
    rebuild();
}

QWidget* ApplicationActionListView::makeHeader()
{
    auto* header = new QWidget;
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, SettingsPageColors::panelFill());
    header->setPalette(palette);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(20, 15, 20, 15);
    layout->setSpacing(6);
    const QColor text = SettingsPageColors::text();
    //: Title for excluded applications section
    layout->addWidget(settingsLabel(tr("Excluded Applications"), 22, QFont::DemiBold, text));
    //: Description for excluded applications section
    QLabel* description = settingsLabel(tr("Select the applications which will be excluded..."), 11, QFont::Normal,
                                        withOpacity(text, 0.6));
    description->setWordWrap(true);
    layout->addWidget(description);
    return header;
}

QWidget* ApplicationActionListView::makePickerSection()
{
    auto* section = new QWidget;
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(20, 20, 20, 20);
    sectionLayout->setSpacing(8);

    auto* box = new RoundedPanel(0.2);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(16, 12, 16, 12);
    const QColor text = SettingsPageColors::text();
    //: Label for app exclusion picker
    QLabel* label = settingsLabel(tr("Select an App to Exclude"), 13, QFont::Normal, text);
    layout->addWidget(label);

    m_picker = new QComboBox;
    label->setBuddy(m_picker);
    m_picker->setIconSize(QSize(24, 24));
    // Long names are elided rather than widening the page.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // At least ten characters of a name stay visible before the combo box elides.
    m_picker->setMinimumContentsLength(10);
    QPalette palette = m_picker->palette();
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, SettingsPageColors::panelFill());
    m_picker->setPalette(palette);
    // The entries' names are white in both schemes: the menu is drawn dark.
    QPalette menu = m_picker->view()->palette();
    // Dark fill for the popup list and its window, so the white entry text set in rebuildPicker is
    // readable.
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
        menu.setColor(role, QColor(0x2A, 0x2A, 0x2E));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        menu.setColor(role, Qt::white);
    menu.setColor(QPalette::Highlight, SettingsPageColors::border());
    menu.setColor(QPalette::HighlightedText, Qt::white);
    // The palette is set on both the popup window and the view, so neither shows the page's own
    // scheme.
    m_picker->view()->window()->setPalette(menu);
    m_picker->view()->setPalette(menu);
    // A choice made by the user, even of the entry already shown; the model ignores a choice that
    // changes nothing.
    connect(m_picker, &QComboBox::activated, this,
            [this](int index) { m_model.setSelectedApp(m_picker->itemData(index).toString()); });
    layout->addWidget(m_picker, 1);

    sectionLayout->addWidget(box);
    return section;
}

void ApplicationActionListView::rebuild()
{
    // The picker is refilled first, then the list below it is replaced.
    rebuildPicker();
    if (m_listContent) {
        // It may hold the trash button being clicked: let that click end first.
        m_listContent->hide();
        // Detaching takes the old content out of the section's layout at once, so the new content
        // does not share the space with it before the deferred delete.
        m_listContent->setParent(nullptr);
        m_listContent->deleteLater();
    }
    m_listContent = m_model.excludedApps().isEmpty() ? makeEmptyState() : makeListContent();
    m_listSection->addWidget(m_listContent);
}

void ApplicationActionListView::rebuildPicker()
{
    // No signals fire while the entries are cleared and added back.
    const QSignalBlocker quiet(m_picker);
    m_picker->clear();
    const QFont font = pickerEntryFont(m_picker->font());
    //: Default option in app picker
    m_picker->addItem(tr("Select an app"), QString());
    m_picker->setItemData(0, withOpacity(SettingsPageColors::text(), 0.6), Qt::ForegroundRole);
    for (const RunningApplication& application : m_model.runningApplications()) {
        // Each entry carries the application's id as its data, which is what setSelectedApp
        // receives on activation.
        m_picker->addItem(application.icon, application.localizedName, application.id);
        const int at = m_picker->count() - 1;
        m_picker->setItemData(at, font, Qt::FontRole);
        m_picker->setItemData(at, QColor(Qt::white), Qt::ForegroundRole);
    }
    // findData gives -1 when the selected app is not running or is empty, and max turns that into
    // the placeholder at 0.
    m_picker->setCurrentIndex(std::max(0, m_picker->findData(m_model.selectedApp())));
}

QWidget* ApplicationActionListView::makeEmptyState()
{
    auto* state = new QWidget;
    auto* layout = new QVBoxLayout(state);
    layout->setContentsMargins(0, 40, 0, 40);
    layout->setSpacing(16);
    const QColor secondary = withOpacity(SettingsPageColors::text(), 0.6);

    auto* symbol = new QLabel;
    // Object names let these labels be looked up with findChild.
    symbol->setObjectName(QStringLiteral("emptyStateSymbol"));
    // The 48-point symbol is drawn at 0.6 × 0.5 = 0.3 opacity, and the description below at 0.48.
    symbol->setPixmap(QPixmap::fromImage(Symbols::render(QStringLiteral("minus.circle.fill"), QSizeF(48, 48),
                                                         withOpacity(secondary, 0.5), devicePixelRatioF())));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    //: Empty state message
    layout->addWidget(settingsLabel(tr("No excluded applications"), 16, QFont::Medium, secondary), 0, Qt::AlignHCenter);
    //: Empty state description
    QLabel* description = settingsLabel(tr("Add applications above to exclude them from Quillmoth"), 14, QFont::Normal,
                                        withOpacity(secondary, 0.8));
    description->setAlignment(Qt::AlignHCenter);
    description->setWordWrap(true);
    layout->addWidget(description);
    layout->addStretch();
    return state;
}

QWidget* ApplicationActionListView::makeListContent()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    //: Section title for excluded apps list
    QLabel* title = settingsLabel(tr("Excluded Applications"), 16, QFont::Medium, SettingsPageColors::text());
    title->setObjectName(QStringLiteral("listTitle"));
    title->setContentsMargins(20, 12, 20, 0);
    layout->addWidget(title);

    auto* rows = new QWidget;
    auto* rowsLayout = new QVBoxLayout(rows);
    rowsLayout->setContentsMargins(20, 8, 20, 8);
    rowsLayout->setSpacing(8);
    // One row per excluded identifier; the lambda captures the identifier by value, so each trash
    // button removes its own app after the loop ends.
    for (const QString& identifier : m_model.excludedApps()) {
        auto* row = new ExcludedAppRow(identifier, m_model.appIcon(identifier), m_model.appName(identifier));
        connect(row->trashButton(), &QAbstractButton::clicked, this,
                [this, identifier] { m_model.removeApp(identifier); });
        rowsLayout->addWidget(row);
    }
    // The stretch keeps the rows at the top when there are only a few.
    rowsLayout->addStretch();

    // Only the rows scroll; the list title stays above them.
    layout->addWidget(pageScrollArea(rows), 1);
    return content;
}

void ApplicationActionListView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole page is filled with the settings background colour on each paint.
    painter.fillRect(rect(), SettingsPageColors::pageBackground());
}
