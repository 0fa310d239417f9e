/*
 * Connects the pop-up bar to the running application. livePopBarServices fills the services from
 * shared singletons. The public PopBarView constructor passes those services and the main-loop
 * scheduler to the injectable constructor. It then connects the hidden-window model's signals to
 * refresh, so the face is chosen again when those settings change.
 */
#include "popbar/PopBarView.h"

#include "actions/CustomEditActionVisibilityModel.h"
#include "platform/Installed.h"
#include "platform/ScreenInfo.h"
#include "popbar/BarGeometry.h"
#include "popbar/DelayScheduler.h"
#include "shared/PauseModel.h"
#include "windows/PopBarWindowHidden.h"
#include "windows/WindowManager.h"

PopBarServices livePopBarServices(const ActionBehaviours& behaviours)
{
    PopBarServices services;
    services.pauseModel = &PauseModel::shared();
    // Read on every call rather than once, so a changed setting counts at the next query.
    services.showOnSelection = [] { return PopBarWindowHidden::shared().showOnSelection(); };
    services.canShowDropdownBelow = [](int overflowCount) {
        // The overflow count goes to the screen check, so it can weigh the list's height against
        // the room below.
        return canShowDropdownBelow(Installed<ScreenInfo>::get(), overflowCount);
    };
    services.hidePopBarOriginal = [] { WindowManager::shared().hidePopBar(HideMode::original); };
    // The close of a "force" hide: no keep zone, whatever the pointer.
    services.closePopBar = [] { WindowManager::shared().hidePopBar(HideMode::force); };
    // Only the address is kept, so the caller's behaviours must outlive the model that holds these
    // services.
    services.behaviours = &behaviours;
    // When the Smart Edit input goes away, the last pointer position kept for its visibility is
    // cleared.
    services.smartEditDisappeared = [] { CustomEditActionVisibilityModel::shared().lastMousePosition.reset(); };
    return services;
}

PopBarView::PopBarView(QList<PerformAction> actions, QList<PerformAction> moreActions, SelectedTextContext ctx,
                       std::function<void()> onClick, bool isCustomEditVisible, const ActionBehaviours& behaviours,
                       QWidget* parent)
    : PopBarView(std::move(actions), std::move(moreActions), std::move(ctx), std::move(onClick), isCustomEditVisible,
                 livePopBarServices(behaviours), DelayScheduler::main(), parent)
{
    const PopBarWindowHidden& hidden = PopBarWindowHidden::shared();
    // Both signals only make the model emit changed, so the face is chosen again from the new
    // values.
    connect(&hidden, &PopBarWindowHidden::showOnSelectionChanged, &m_model, &PopBarModel::refresh);
    connect(&hidden, &PopBarWindowHidden::isHiddenChanged, &m_model, &PopBarModel::refresh);
}
