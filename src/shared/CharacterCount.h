#pragma once

#include <QString>

// The number of user-perceived characters (grapheme clusters) in `text`: "👍🏽" and "é" written with a
// combining accent count one each.
qsizetype characterCount(const QString& text);

// The first `count` user-perceived characters of `text` (all of it when it is shorter): a character
// is never split.
QString firstCharacters(qsizetype count, const QString& text);
