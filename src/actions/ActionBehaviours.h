#pragma once

#include "actions/ActionClasses.h"
#include "actions/PerformAction.h"

// Makes the closure that a catalogue entry runs when clicked. The catalogue is built with one, so it
// needs none of the windows and services that the behaviours use.
class ActionBehaviours {
public:
    virtual ~ActionBehaviours() = default;
    virtual PerformAction::Complete webSearch(const WebSearchAction& action) const = 0;
    virtual PerformAction::Complete copy() const = 0;
    virtual PerformAction::Complete readAloud() const = 0;
    virtual PerformAction::Complete aiPrompt(const AiPromptAction& action) const = 0;
    virtual PerformAction::Complete customEdit() const = 0;
};
