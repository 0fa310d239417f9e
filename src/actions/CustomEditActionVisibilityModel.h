#pragma once

#include <QPointF>

#include <optional>

// The pointer's last screen position for the Smart Edit entry: the global event monitor writes it and
// the bar clears it when its Smart Edit face leaves the screen. Nothing reads it. GUI thread only.
class CustomEditActionVisibilityModel {
public:
    std::optional<QPointF> lastMousePosition;
};
