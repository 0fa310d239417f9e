/*
 * Turns drag-start hints into verdicts; an untold role counts as text, and `!textRoleHint` tests
 * absence.
 */
#include "capture/GestureHints.h"

bool isDragOverText(const GestureHints& hints)
{
    if (hints.textRoleHint != false)
        return true;
    return hints.selectedTextHint != true;
}

bool dragStartIsUnknown(const GestureHints& hints)
{
    return !hints.textRoleHint && hints.selectedTextHint == true;
}
