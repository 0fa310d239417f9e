#pragma once

#include "actions/PerformAction.h"

#include <functional>

// How a bar button and the Smart Edit submit run an action: `onClick` (when given), loading raised,
// the behaviour, loading lowered, then the bar asked to hide in mode "original". An action without a
// behaviour leaves loading raised, so the bar shows its stop button.
struct BarRunSteps {
    std::function<void()> onClick;
    std::function<void(bool)> setLoading;
    std::function<void()> hideOriginal;
};
void runBarAction(const PerformAction& action, const SelectedTextContext& ctx, const BarRunSteps& steps);

// How an overflow row runs an action: loading raised around the behaviour, nothing else; the bar is
// not hidden and `onClick` is not called.
void runListAction(const PerformAction& action, const SelectedTextContext& ctx,
                   const std::function<void(bool)>& setLoading);

class ActionBehaviours;

// The action of a Smart Edit submit: the free prompt, taken as typed, as a `custom` AI action.
PerformAction makeSmartEditAction(const QString& prompt, const ActionBehaviours& behaviours);
