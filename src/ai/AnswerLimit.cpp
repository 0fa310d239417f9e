/*
 * Caps a streamed answer at AnswerLimit::longest UTF-16 units without splitting a surrogate pair.
 */
#include "ai/AnswerLimit.h"

#include <algorithm>

namespace AnswerLimit {

static_assert(longest % 1'000'000 == 0, "the message names the limit in millions");

QString cutMessage()
{
    return QStringLiteral("The answer is longer than %1 million characters and was cut.").arg(longest / 1'000'000);
}

QStringView fittingPart(qsizetype held, QStringView piece)
{
    // Clamped at zero, so an answer already at or past the limit gets nothing more.
    const qsizetype room = std::max<qsizetype>(longest - held, 0);
    if (piece.size() <= room)
        return piece;
    // Example: held 999,998 gives room 2; if piece[1] is a high surrogate, only piece[0] is kept.
    const bool splitsPair = room > 0 && piece[room - 1].isHighSurrogate();
    return piece.first(splitsPair ? room - 1 : room);
}

} // namespace AnswerLimit
