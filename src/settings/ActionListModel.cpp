/*
 * Links the Actions page to the preferences and the plugin catalogue. A change to the saved order
 * raises displayChanged(true) and a change to the search text raises displayChanged(false).
 * displayedActions filters the catalogue and then sorts the result by the saved order. The search
 * methods write the query and log usage events, and pageShown calls sortedActions for what it does
 * to the stored order.
 */
#include "settings/ActionListModel.h"

#include "actions/ActionPreferences.h"
#include "actions/PluginManager.h"
#include "events/EventManager.h"

ActionListModel::ActionListModel(const PluginManager& pluginMgr, ActionPreferences& preferences,
                                 EventManager& eventManager, QObject* parent)
    : QObject(parent)
    , m_pluginMgr(pluginMgr)
    , m_preferences(preferences)
    , m_eventManager(eventManager)
{
    // Only order changes are animated; a narrowed or widened search redraws the list at once.
    connect(&m_preferences, &ActionPreferences::orderedActionsChanged, this, [this] { emit displayChanged(true); });
    connect(&m_preferences, &ActionPreferences::searchQueryChanged, this, [this] { emit displayChanged(false); });
}

QList<PerformAction> ActionListModel::displayedActions() const
{
    // Filtering comes first, so only the matching actions are sorted into the saved order.
    QList<PerformAction> actions = m_preferences.filteredActions(m_pluginMgr.allActions());
    sortActionsBySavedOrder(actions, m_preferences.orderedActions());
    return actions;
}

void ActionListModel::searchFieldChanged(const QString& text)
{
    m_preferences.setSearchQuery(text);
    m_eventManager.logFeatureUsage(QStringLiteral("action_search_used"));
}

void ActionListModel::clearSearch()
{
    // Read before clearing, so "action_search_used" is logged only when a non-empty query was
    // actually removed; "action_search_cleared" is logged every time.
    const bool changes = !m_preferences.searchQuery().isEmpty();
    m_preferences.setSearchQuery(QString());
    m_eventManager.logFeatureUsage(QStringLiteral("action_search_cleared"));
    if (changes)
        m_eventManager.logFeatureUsage(QStringLiteral("action_search_used"));
}

void ActionListModel::pageShown()
{
    // The returned list is discarded; the call is made for its effect on the stored order.
    m_preferences.sortedActions(m_pluginMgr.allActions());
}
