#pragma once

#include <QString>

// Whether a text is laid out right to left: one Arabic or Hebrew letter anywhere decides.
bool isRightToLeftText(QStringView text);
