#pragma once

#include <QString>

// How a text goes into another application: long texts are pasted, since typing them takes a while
// (5 ms per key), short ones typed, which leaves the clipboard alone. Length is counted in
// user-perceived characters: an emoji with its skin tone is one.
enum class InsertionMethod { type, paste };
InsertionMethod insertionMethodFor(const QString& text);
