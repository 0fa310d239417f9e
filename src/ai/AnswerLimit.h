#pragma once

#include <QString>
#include <QStringView>

// How much of an answer is kept. A real answer is tens of thousands of characters; a service that
// streams without end is cut at the limit, the text so far kept, and the answer told as incomplete.
namespace AnswerLimit {

// In UTF-16 units, the answer's length as held: some 250,000 tokens, more than a service writes in one
// answer. The pop-up's steps that cost in proportion to the answer (drawing a frame of it, dropping it)
// stay under some 50 ms at this length.
constexpr qsizetype longest = 1'000'000;

// Why an answer was cut at the limit.
QString cutMessage();

// The start of `piece` that fits after the `held` units of an answer: all of it, or up to the limit,
// never between the two halves of a surrogate pair.
QStringView fittingPart(qsizetype held, QStringView piece);

} // namespace AnswerLimit
