/*
 * Chooses paste for any text containing a CR or LF, or at least 300 user-perceived characters, and
 * typing otherwise.
 */
#include "answer/TextInsertion.h"

#include "shared/CharacterCount.h"

namespace {
constexpr qsizetype kPasteFromCharacters = 300;
} // namespace

InsertionMethod insertionMethodFor(const QString& text)
{
    const bool lineBreak = text.contains(u'\n') || text.contains(u'\r');
    return lineBreak || characterCount(text) >= kPasteFromCharacters ? InsertionMethod::paste : InsertionMethod::type;
}
