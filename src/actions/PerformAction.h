#pragma once

#include "actions/GenericAction.h"
#include "actions/PluginManifest.h"
#include "capture/SelectedTextContext.h"

#include <QHashFunctions>
#include <QUuid>

#include <functional>
#include <optional>

// A runnable action: its description and the closure the bar runs with the captured selection.
// Two actions are equal, and hash alike, exactly when their identifiers are equal; `id` only gives
// each object its own identity in lists of views.
class PerformAction {
public:
    // Called on the GUI thread; returns at once, scheduling any longer work.
    using Complete = std::function<void(const SelectedTextContext&)>;

    PerformAction(GenericAction actionMeta, Complete complete);

    QUuid id() const { return m_id; }
    const GenericAction& actionMeta() const { return m_actionMeta; }
    const std::optional<PluginInfo>& pluginInfo() const { return m_pluginInfo; } // none for built-in actions
    const Complete& complete() const { return m_complete; }

    bool operator==(const PerformAction& other) const
    {
        return m_actionMeta.identifier == other.m_actionMeta.identifier;
    }

private:
    QUuid m_id;
    GenericAction m_actionMeta;
    std::optional<PluginInfo> m_pluginInfo;
    Complete m_complete;
};

inline size_t qHash(const PerformAction& action, size_t seed = 0)
{
    return qHash(action.actionMeta().identifier, seed);
}
