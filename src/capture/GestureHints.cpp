#include "capture/GestureHints.h"

bool isDragOverText(const GestureHints& hints)
{
    if (hints.textRoleHint == true)
        return true;
    return hints.selectedTextHint != true;
}
