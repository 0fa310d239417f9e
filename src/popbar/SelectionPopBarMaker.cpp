#include "popbar/SelectionPopBarMaker.h"

#include "actions/PluginManager.h"
#include "popbar/DelayScheduler.h"
#include "popbar/PopBarView.h"
#include "windows/PopBarWindowHidden.h"

SelectionPopBarMaker::SelectionPopBarMaker(const PluginManager& plugins, PopBarServices services,
                                           PopBarWindowHidden& popBarWindowHidden)
    : m_plugins(plugins)
    , m_services(std::move(services))
    , m_popBarWindowHidden(popBarWindowHidden)
{
}

QWidget* SelectionPopBarMaker::makePopBar(const SelectedTextContext& context)
{
    return makeBar(context, false);
}

QWidget* SelectionPopBarMaker::makeCustomEditBar(const SelectedTextContext& context)
{
    return makeBar(context, true);
}

QWidget* SelectionPopBarMaker::makeBar(const SelectedTextContext& context, bool isCustomEditVisible)
{
    PluginManager::BarLists actions = m_plugins.barAndMoreActions();
    auto* bar = new PopBarView(std::move(actions.bar), std::move(actions.more), context, {}, isCustomEditVisible,
                               m_services, DelayScheduler::main());
    QObject::connect(&m_popBarWindowHidden, &PopBarWindowHidden::showOnSelectionChanged, &bar->model(),
                     &PopBarModel::refresh);
    QObject::connect(&m_popBarWindowHidden, &PopBarWindowHidden::isHiddenChanged, &bar->model(), &PopBarModel::refresh);
    return bar;
}
