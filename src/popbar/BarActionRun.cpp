/*
 * Runs popup-bar actions and builds the Smart Edit action from a typed prompt.
 */
#include "popbar/BarActionRun.h"

#include "actions/ActionBehaviours.h"

#include <QCoreApplication>

void runBarAction(const PerformAction& action, const SelectedTextContext& ctx, const BarRunSteps& steps)
{
    // Only onClick is optional; setLoading and hideOriginal are called without checks, so both
    // must be set.
    if (steps.onClick)
        steps.onClick();
    steps.setLoading(true);
    // With no completion, loading stays raised and the bar is not hidden.
    if (!action.complete())
        return;
    action.complete()(ctx);
    steps.setLoading(false);
    steps.hideOriginal();
}

void runListAction(const PerformAction& action, const SelectedTextContext& ctx,
                   const std::function<void(bool)>& setLoading)
{
    setLoading(true);
    if (!action.complete())
        return;
    action.complete()(ctx);
    setLoading(false);
}

PerformAction makeSmartEditAction(const QString& prompt, const ActionBehaviours& behaviours)
{
    const AiPromptAction aiAction{LLMAction(LLMAction::Kind::custom, prompt)};
    GenericAction meta;
    meta.title = QCoreApplication::translate("PopBarView", "Smart Edit");
    meta.icon = QStringLiteral("pencil");
    // The identifier comes from the custom AI action, and the action is kept out of the displayed
    // list.
    meta.identifier = aiAction.action.identifier();
    meta.shouldBeDisplayed = false;
    return PerformAction(meta, behaviours.aiPrompt(aiAction));
}
