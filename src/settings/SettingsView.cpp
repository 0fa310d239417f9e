#include "settings/SettingsView.h"

#include "shared/Symbols.h"

#include <QTabWidget>
#include <QVBoxLayout>

SettingsView::SettingsView(QWidget* parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
{
    setFixedSize(420, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    m_tabs->setTabPosition(QTabWidget::South);

    const QColor symbolColor = palette().color(QPalette::WindowText);
    //: General settings tab title
    m_tabs->addTab(new QWidget, Symbols::icon(QStringLiteral("gear"), symbolColor), tr("General"));
    //: Actions settings tab title
    m_tabs->addTab(new QWidget, Symbols::icon(QStringLiteral("a.square.fill"), symbolColor), tr("Actions"));
    //: Excluded apps settings tab title
    m_tabs->addTab(new QWidget, Symbols::icon(QStringLiteral("apple.terminal"), symbolColor), tr("Excluded Apps"));
    m_tabs->setCurrentIndex(0);
}
