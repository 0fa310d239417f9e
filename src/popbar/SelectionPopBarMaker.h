#pragma once

#include "actions/PluginManager.h"
#include "popbar/PopBarMaker.h"
#include "popbar/PopBarServices.h"

#include <QObject>

#include <memory>

class PopBarView;
class PopBarWindowHidden;

// The bar that a selection gesture and the global shortcut show: the catalogue's bar and overflow
// actions for the captured selection, no click handler, the text-input mode off. Each bar redraws
// when the bar's hidden flag or the "showOnSelection" setting changes.
//
// Making a bar's widgets is most of the time between a capture's result and the bar on screen: once
// a bar is gone, the next one is made ahead, and takes its selection when it comes.
class SelectionPopBarMaker final : public PopBarMaker {
public:
    SelectionPopBarMaker(const PluginManager& plugins, PopBarServices services, PopBarWindowHidden& popBarWindowHidden);
    ~SelectionPopBarMaker() override;
    QWidget* makePopBar(const SelectedTextContext& context) override;
    // The same bar with its Smart Edit input showing.
    QWidget* makeCustomEditBar(const SelectedTextContext& context);

    // The bar made ahead for the next selection, if any; for tests.
    const PopBarView* spare() const { return m_spare.get(); }

private:
    PopBarView* makeBar(PluginManager::BarLists actions, const SelectedTextContext& context, bool isCustomEditVisible);
    void makeSpareWhenGone(QObject* bar);

    const PluginManager& m_plugins;
    PopBarServices m_services;
    PopBarWindowHidden& m_popBarWindowHidden;
    std::unique_ptr<PopBarView> m_spare;
    // Ends with the maker: a spare asked for is not made after it.
    QObject m_lifetime;
};
