#pragma once

#include "popbar/PopBarMaker.h"

class ActionBehaviours;
class PluginManager;

// The bar that a selection gesture and the global shortcut show: the catalogue's bar and overflow
// actions for the captured selection, no click handler, the text-input mode off.
class SelectionPopBarMaker final : public PopBarMaker {
public:
    SelectionPopBarMaker(const PluginManager& plugins, const ActionBehaviours& behaviours);
    QWidget* makePopBar(const SelectedTextContext& context) override;

private:
    const PluginManager& m_plugins;
    const ActionBehaviours& m_behaviours;
};
