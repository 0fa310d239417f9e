#pragma once

#include <QString>

// The number of user-perceived characters (grapheme clusters) in `text`: "👍🏽" and "é" written with a
// combining accent count one each.
qsizetype characterCount(const QString& text);

// The first `count` user-perceived characters of `text` (all of it when it is shorter): a character
// is never split.
QString firstCharacters(qsizetype count, const QString& text);

// Whether `text` shows a reader at least `count` characters, counted as characterCount does, where
// white space (Unicode's, tabs and line breaks) counts for nothing at either end and for one where a
// run of it stands between two characters, and a character that draws nothing (a control or format
// character: zero-width space and joiners, direction marks, the byte-order mark) counts for nothing.
bool showsAtLeastCharacters(const QString& text, qsizetype count);
