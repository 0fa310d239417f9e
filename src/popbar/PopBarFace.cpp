/*
 * Chooses the bar's face from plain inputs in a fixed order of priority.
 */
#include "popbar/PopBarFace.h"

#include <algorithm>

bool isSingleWord(const QString& text)
{
    const QString trimmed = text.trimmed();
    // "  hello\n" trims to one word; "hi there" holds a space; blank text trims to empty. Neither
    // of the last two is single.
    return !trimmed.isEmpty() && std::none_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isSpace(); });
}

PopBarFace choosePopBarFace(const PopBarFaceInputs& inputs)
{
    if (inputs.isLoading)
        return PopBarFace::Loading;
    if (inputs.isCustomEditVisible)
        return PopBarFace::SmartEdit;
    // The compact face needs all three: the setting, the model's compact flag and a single word.
    if (inputs.showOnSelection && inputs.isCompactMode && isSingleWord(inputs.text))
        return PopBarFace::Compact;
    return PopBarFace::Full;
}
