#pragma once

// How a hide request treats the pointer: "expanded" keeps the panel while the pointer is within 100
// points of it, "original" while it is over the panel, "force" closes it regardless.
enum class HideMode { expanded, original, force };
