#pragma once

#include <QWidget>

class QTabWidget;

// The content of the settings window: the pages General, Actions and Excluded Apps under a tab strip
// along the bottom edge, the first selected. The pages' contents come with the settings views.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
};
