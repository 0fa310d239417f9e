#pragma once

#include "popbar/BarActionRun.h"

#include <functional>

class ActionBehaviours;
class PauseModel;

// What the bar needs of the rest of the system, handed in so that tests build a bar with fakes.
struct PopBarServices {
    PauseModel* pauseModel = nullptr;
    // The user's "showOnSelection" setting, read now.
    std::function<bool()> showOnSelection;
    // Whether the overflow list of so many actions fits below the pointer (read once per bar).
    std::function<bool(int overflowCount)> canShowDropdownBelow;
    // Asks the window manager to hide the bar in mode "original".
    std::function<void()> hidePopBarOriginal;
    // Closes the bar at once, whatever the pointer: the click on the empty area around it.
    std::function<void()> closePopBar;
    // The behaviours of the actions: the Smart Edit submit runs an AI action's.
    const ActionBehaviours* behaviours = nullptr;
    // Called when the Smart Edit face leaves the screen.
    std::function<void()> smartEditDisappeared;
};
