#pragma once

#include "actions/PerformAction.h"

#include <QList>
#include <QStringList>

#include <functional>

class ActionBehaviours;
class ActionPreferences;
class SettingsStore;

// The built-in action catalogue: web search, copy, read aloud, the 27 fixed AI kinds, Smart Edit and
// one translation per language, 63 in all. Every call builds new actions from the user's current
// pinned list and order; nothing is cached. GUI thread only.
class PluginManager {
public:
    PluginManager(const ActionPreferences& preferences, SettingsStore& settings, const ActionBehaviours& behaviours);

    QList<PerformAction> allActions() const;     // the whole catalogue in the saved order
    QList<PerformAction> visibleActions() const; // the pinned actions in the saved order
    QList<PerformAction> barActions() const;     // the first five pinned actions
    QList<PerformAction> moreActions() const;    // the pinned actions from the sixth on

    struct BarLists {
        QList<PerformAction> bar;  // barActions()
        QList<PerformAction> more; // moreActions()
    };
    // Both lists of a bar from one building of the catalogue.
    BarLists barAndMoreActions() const;

private:
    // The catalogue in its built-in order; with `wanted`, only the actions whose identifier it accepts.
    QList<PerformAction> builtInActions(const std::function<bool(const QString&)>& wanted = {}) const;

    const ActionPreferences& m_preferences;
    SettingsStore& m_settings;
    const ActionBehaviours& m_behaviours;
};

// Sorts stably by the first position of each action's identifier in `order`; actions whose identifier
// is not there come last, in their present order.
void sortActionsBySavedOrder(QList<PerformAction>& actions, const QStringList& order);
