#pragma once

#include <QFont>

// The system's caption font (10 points).
QFont captionFont();
