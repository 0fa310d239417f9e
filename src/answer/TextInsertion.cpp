#include "answer/TextInsertion.h"

#include "shared/CharacterCount.h"

namespace {
constexpr qsizetype kPasteFromCharacters = 300;
} // namespace

InsertionMethod insertionMethodFor(const QString& text)
{
    return characterCount(text) >= kPasteFromCharacters ? InsertionMethod::paste : InsertionMethod::type;
}
