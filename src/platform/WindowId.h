#pragma once

#include <QtGlobal>

// A top-level window of another program, as the window system names it; 0 means none.
using WindowId = quint64;
