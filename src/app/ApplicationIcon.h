#pragma once

#include <QIcon>

// The application's own icon: the one installed with it (hicolor, scalable), or the copy built into the
// program when it runs from where it was built. Drawn at the usual icon sizes when first shown, so that every window
// hands it to the window manager and the pages that show it at 80 or 120 points stay sharp.
QIcon applicationIcon();

// Makes it the icon of the application and of every window it opens.
void setApplicationIcon();
