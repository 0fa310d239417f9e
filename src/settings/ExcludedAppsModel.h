#pragma once

#include "platform/RunningApplications.h"

#include <QIcon>
#include <QObject>
#include <QStringList>

class AppRegistry;
class EventManager;
class SettingsStore;

// The state of the Excluded Apps page: the picker's choice and the page's copy of "ExcludedApps",
// read when the page is made and written back whole after every change the user makes.
class ExcludedAppsModel : public QObject {
    Q_OBJECT
public:
    ExcludedAppsModel(SettingsStore& settings, EventManager& eventManager, RunningApplications& running,
                      AppRegistry& registry, QObject* parent = nullptr);

    // An application identity, or the empty text for no choice ("Select an app").
    const QString& selectedApp() const { return m_selectedApp; }
    const QStringList& excludedApps() const { return m_excludedApps; }

    // The picker's choice; a changed choice is handed to addSelectedApp.
    void setSelectedApp(const QString& identifier);
    // Appends `newValue`, writes the list, records "app_excluded" and clears the choice. An empty or
    // already listed identity changes nothing, and the choice stays.
    void addSelectedApp(const QString& newValue);
    // Removes the first entry equal to `identifier`, writes the list and records
    // "app_exclusion_removed"; an identity not listed changes nothing.
    void removeApp(const QString& identifier);

    // The picker's applications: those with an identity, an icon and a name, ordered by name code
    // point by code point; equal names keep the desktop's order. Asked anew at each call.
    QList<RunningApplication> runningApplications() const;

    // A list row's icon and name: the installed application's, else the running one's; an
    // application found nowhere shows the symbol "questionmark.app" and "Unknown".
    QIcon appIcon(const QString& identifier) const;
    QString appName(const QString& identifier) const;
    static QIcon unknownAppIcon();

signals:
    // After each change of the choice or of the list.
    void changed();

private:
    bool append(const QString& identifier);

    SettingsStore& m_settings;
    EventManager& m_eventManager;
    RunningApplications& m_running;
    AppRegistry& m_registry;
    QString m_selectedApp;
    QStringList m_excludedApps;
};
