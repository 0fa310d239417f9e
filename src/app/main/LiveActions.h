#pragma once

#include "actions/PluginManager.h"
#include "app/CatalogueBehaviours.h"
#include "popbar/SelectionPopBarMaker.h"

class Clipboard;
class UrlOpener;

// The catalogue's actions as the program runs them: the behaviours with the real window manager,
// answer pop-up, event log and web pages, the catalogue built with them, and the bar a selection shows.
class LiveActions {
public:
    LiveActions(Clipboard& clipboard, UrlOpener& opener);

    PopBarMaker& popBarMaker() { return m_bars; }
    const PluginManager& plugins() const { return m_plugins; }

private:
    CatalogueBehaviours m_behaviours;
    PluginManager m_plugins;
    SelectionPopBarMaker m_bars;
};
