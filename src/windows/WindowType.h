#pragma once

// What a panel is: the bar (`Transparent`), or a window that only its own controls or a forced
// hide may close (`Closable`: the answer and web-search pop-ups, the player, onboarding, About).
enum class WindowType { Transparent, Closable };
