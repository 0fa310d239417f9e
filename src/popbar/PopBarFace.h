#pragma once

#include <QString>

// What the bar shows, chosen anew at every redraw.
enum class PopBarFace { Loading, SmartEdit, Compact, Full };

// The compact test on a selection: after trimming white space and line breaks from both ends, the
// text is not empty and holds no white space or line break.
bool isSingleWord(const QString& text);

struct PopBarFaceInputs {
    bool isLoading = false;
    bool isCustomEditVisible = false;
    bool showOnSelection = false;
    bool isCompactMode = false;
    QString text;
};

// Loading first, then the Smart Edit input, then the compact button, else the full bar.
PopBarFace choosePopBarFace(const PopBarFaceInputs& inputs);
