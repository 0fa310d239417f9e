#pragma once

#include "popbar/PopBarMaker.h"
#include "popbar/PopBarServices.h"

class PluginManager;
class PopBarWindowHidden;

// The bar that a selection gesture and the global shortcut show: the catalogue's bar and overflow
// actions for the captured selection, no click handler, the text-input mode off. Each bar redraws
// when the bar's hidden flag or the "showOnSelection" setting changes.
class SelectionPopBarMaker final : public PopBarMaker {
public:
    SelectionPopBarMaker(const PluginManager& plugins, PopBarServices services, PopBarWindowHidden& popBarWindowHidden);
    QWidget* makePopBar(const SelectedTextContext& context) override;
    // The same bar with its Smart Edit input showing.
    QWidget* makeCustomEditBar(const SelectedTextContext& context);

private:
    QWidget* makeBar(const SelectedTextContext& context, bool isCustomEditVisible);

    const PluginManager& m_plugins;
    PopBarServices m_services;
    PopBarWindowHidden& m_popBarWindowHidden;
};
