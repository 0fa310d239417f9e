/*
 * Stands in for the action behaviours. Each method returns a completion that, when run with a
 * selected-text context, appends one line to runs: the behaviour's name and argument, then the
 * context text.
 */
#pragma once

#include "actions/ActionBehaviours.h"

#include <QStringList>

// Behaviours that only record which one ran, and with what: "webSearch <template>", "copy",
// "readAloud", "aiPrompt <identifier>", "customEdit", each followed by " <selected text>".
class FakeActionBehaviours final : public ActionBehaviours {
public:
    PerformAction::Complete webSearch(const WebSearchAction& action) const override
    {
        // The lambda captures the action by value, so the template is read when the completion
        // runs; it also captures this, so the fake must outlive every completion it hands out.
        return [this, action](const SelectedTextContext& context) {
            record(QStringLiteral("webSearch ") + action.searchURL(), context);
        };
    }
    PerformAction::Complete copy() const override { return recorder(QStringLiteral("copy")); }
    PerformAction::Complete readAloud() const override { return recorder(QStringLiteral("readAloud")); }
    PerformAction::Complete aiPrompt(const AiPromptAction& action) const override
    {
        return recorder(QStringLiteral("aiPrompt ") + action.action.identifier());
    }
    PerformAction::Complete customEdit() const override { return recorder(QStringLiteral("customEdit")); }

    // Mutable because every factory method is const, yet the completions they return append here.
    mutable QStringList runs;

private:
    PerformAction::Complete recorder(const QString& what) const
    {
        return [this, what](const SelectedTextContext& context) { record(what, context); };
    }
    void record(const QString& what, const SelectedTextContext& context) const
    {
        runs.append(what + QLatin1Char(' ') + context.Text);
    }
};
