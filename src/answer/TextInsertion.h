#pragma once

#include <QString>

// How a text goes into another application: long texts are pasted, since typing them takes a while
// (5 ms per key), short ones typed, which leaves the clipboard alone. A text with a line break
// ("\n", "\r\n" or a lone "\r") is pasted whatever its length: X11 has no line break character to
// type, and the Return key does what each editor makes of it (a chat sends its message). Length is
// counted in user-perceived characters: an emoji with its skin tone is one.
enum class InsertionMethod { type, paste };
InsertionMethod insertionMethodFor(const QString& text);
