#pragma once

// The application always looks dark, whatever the desktop's theme: the Fusion style with a dark
// palette, and the dark colour scheme for the views that choose their own colours.
void applyDarkAppearance();
