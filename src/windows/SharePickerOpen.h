#pragma once

// Whether the desktop's sharing picker is open over the current panel: while it is, the window
// manager's hide and close operations leave the panel alone. GUI thread only.
bool sharePickerOpen();
void setSharePickerOpen(bool open);
