#pragma once

#include <QString>

// The number of user-perceived characters (grapheme clusters) in `text`: "👍🏽" and "é" written with a
// combining accent count one each.
qsizetype characterCount(const QString& text);
