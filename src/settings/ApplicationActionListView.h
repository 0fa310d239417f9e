#pragma once

#include "settings/ExcludedAppsModel.h"

#include <QWidget>

class QComboBox;
class QVBoxLayout;

// The Excluded Apps page of the settings window: a picker of the running applications that adds the
// chosen one to "ExcludedApps", and the list of excluded applications, each with a trash button.
// Made anew each time its tab is selected: it reads the setting once, when made.
class ApplicationActionListView : public QWidget {
    Q_OBJECT
public:
    ApplicationActionListView(SettingsStore& settings, EventManager& eventManager, RunningApplications& running,
                              AppRegistry& registry, QWidget* parent = nullptr);

    ExcludedAppsModel& model() { return m_model; }
    QComboBox* picker() const { return m_picker; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makePickerSection();
    QWidget* makeListContent();
    QWidget* makeEmptyState();
    void rebuild();
    void rebuildPicker();

    ExcludedAppsModel m_model;
    QComboBox* m_picker = nullptr;
    QVBoxLayout* m_listSection = nullptr;
    QWidget* m_listContent = nullptr;
};
