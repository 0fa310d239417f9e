#pragma once

#include "platform/WindowId.h"

class X11Connection;

// Whether the owner of `selection` belongs to the program that made `window`: the same X client, or
// another connection of the same process. LibreOffice, for one, owns its selections from a
// connection of its own, whose window carries nothing that names the program.
bool selectionOwnedByProgramOf(X11Connection& x, unsigned long selection, WindowId window);
