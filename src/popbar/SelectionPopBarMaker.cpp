#include "popbar/SelectionPopBarMaker.h"

#include "actions/PluginManager.h"
#include "popbar/PopBarView.h"

SelectionPopBarMaker::SelectionPopBarMaker(const PluginManager& plugins, const ActionBehaviours& behaviours)
    : m_plugins(plugins)
    , m_behaviours(behaviours)
{
}

QWidget* SelectionPopBarMaker::makePopBar(const SelectedTextContext& context)
{
    return new PopBarView(m_plugins.barActions(), m_plugins.moreActions(), context, {}, false, m_behaviours);
}
