#pragma once

#include <QString>

// Counting as the user does: a user-perceived character (a grapheme cluster) is one letter with its
// accents, one emoji with its skin tone, one flag; never half of a surrogate pair.
namespace UserPerceived {
qsizetype characterCount(const QString& text);
// The first `count` characters of `text`; all of it when it is shorter.
QString firstCharacters(qsizetype count, const QString& text);
} // namespace UserPerceived

// How a text goes into another application: long texts are pasted, since typing them takes a while
// (5 ms per key), short ones typed, which leaves the clipboard alone.
enum class InsertionMethod { type, paste };
InsertionMethod insertionMethodFor(const QString& text);
