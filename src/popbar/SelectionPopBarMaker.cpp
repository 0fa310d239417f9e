/*
 * Makes selection bars from the plugin catalogue's current bar and overflow lists, reusing the
 * spare bar made ahead when its action descriptions still match. Each bar handed out is watched:
 * once it is destroyed, a new spare is queued for a later event-loop turn, tied to m_lifetime so
 * that none is made after the maker. Every bar made is wired so that the hidden-flag and setting
 * changes refresh its model.
 */
#include "popbar/SelectionPopBarMaker.h"

#include "popbar/DelayScheduler.h"
#include "popbar/PopBarView.h"
#include "windows/PopBarWindowHidden.h"

#include <QTimer>

#include <algorithm>

namespace {
// Whether a bar made for `shown` shows the same as one made for `listed`: the catalogue builds each
// action's behaviour from its description alone.
bool sameActions(const QList<PerformAction>& shown, const QList<PerformAction>& listed)
{
    // The two-range form also compares lengths, so one added or removed action makes the spare
    // unusable.
    return std::equal(shown.cbegin(), shown.cend(), listed.cbegin(), listed.cend(),
                      [](const PerformAction& a, const PerformAction& b) { return a.actionMeta() == b.actionMeta(); });
}
} // namespace

SelectionPopBarMaker::SelectionPopBarMaker(const PluginManager& plugins, PopBarServices services,
                                           PopBarWindowHidden& popBarWindowHidden)
    : m_plugins(plugins)
    , m_services(std::move(services))
    , m_popBarWindowHidden(popBarWindowHidden)
{
}

SelectionPopBarMaker::~SelectionPopBarMaker() = default;

QWidget* SelectionPopBarMaker::makePopBar(const SelectedTextContext& context)
{
    PluginManager::BarLists actions = m_plugins.barAndMoreActions();
    // The spare is taken out either way: one that no longer matches is destroyed when `spare`
    // leaves scope, and the next spare comes only when the bar returned here goes.
    std::unique_ptr<PopBarView> spare = std::move(m_spare);
    PopBarView* bar = nullptr;
    if (spare && sameActions(spare->model().actions(), actions.bar)
        && sameActions(spare->model().moreActions(), actions.more)) {
        bar = spare.release();
        bar->takeSelection(context);
    } else {
        bar = makeBar(std::move(actions), context, false);
    }
    makeSpareWhenGone(bar);
    return bar;
}

QWidget* SelectionPopBarMaker::makeCustomEditBar(const SelectedTextContext& context)
{
    return makeBar(m_plugins.barAndMoreActions(), context, true);
}

PopBarView* SelectionPopBarMaker::makeBar(PluginManager::BarLists actions, const SelectedTextContext& context,
                                          bool isCustomEditVisible)
{
    auto* bar = new PopBarView(std::move(actions.bar), std::move(actions.more), context, {}, isCustomEditVisible,
                               m_services, DelayScheduler::main());
    QObject::connect(&m_popBarWindowHidden, &PopBarWindowHidden::showOnSelectionChanged, &bar->model(),
                     &PopBarModel::refresh);
    QObject::connect(&m_popBarWindowHidden, &PopBarWindowHidden::isHiddenChanged, &bar->model(), &PopBarModel::refresh);
    return bar;
}

void SelectionPopBarMaker::makeSpareWhenGone(QObject* bar)
{
    // Made on a later turn of the event loop, not while the bar that goes is still being taken apart.
    QObject::connect(bar, &QObject::destroyed, &m_lifetime, [this] {
        QTimer::singleShot(0, &m_lifetime, [this] {
            // Only one spare is kept: if one already waits when another bar goes, none is made.
            if (!m_spare)
                m_spare.reset(makeBar(m_plugins.barAndMoreActions(), {}, false));
        });
    });
}
