#pragma once

#include "actions/PerformAction.h"

#include <QList>
#include <QObject>

class ActionPreferences;
class EventManager;
class PluginManager;

// What the Actions page shows and does, apart from its widgets: the catalogue filtered by the search
// text in the user's order, the search events, and bringing the stored order in line with the
// catalogue when the page is shown. It owns no data: all of it lives in the preferences.
class ActionListModel : public QObject {
    Q_OBJECT
public:
    ActionListModel(const PluginManager& pluginMgr, ActionPreferences& preferences, EventManager& eventManager,
                    QObject* parent = nullptr);

    ActionPreferences& preferences() const { return m_preferences; }

    // Every catalogue action whose title holds the search text, in the user's order.
    QList<PerformAction> displayedActions() const;

    // The search field's text changed: stores it as the search text and records "action_search_used".
    void searchFieldChanged(const QString& text);
    // The clear button: empties the search text, records "action_search_cleared", then the
    // "action_search_used" of that change.
    void clearSearch();
    // Run each time the page is shown: the order drops identifiers of no catalogue action and gains the
    // ones it lacks; it is stored only when that changes it.
    void pageShown();

signals:
    // The shown list may have changed; `animated` when it was the user's order that changed.
    void displayChanged(bool animated);

private:
    const PluginManager& m_pluginMgr;
    ActionPreferences& m_preferences;
    EventManager& m_eventManager;
};
