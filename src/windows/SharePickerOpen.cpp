/*
 * One process-wide flag, read and written with no locking.
 */
#include "windows/SharePickerOpen.h"

namespace {
bool g_sharePickerOpen = false;
} // namespace

bool sharePickerOpen()
{
    return g_sharePickerOpen;
}

void setSharePickerOpen(bool open)
{
    g_sharePickerOpen = open;
}
