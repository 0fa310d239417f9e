#include "answer/TextInsertion.h"

#include <QTextBoundaryFinder>

namespace {
constexpr qsizetype kPasteFromCharacters = 300;

// The end of the first `count` characters, or -1 when the text has fewer.
qsizetype endOfCharacters(qsizetype count, const QString& text)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (qsizetype seen = 0; seen < count; ++seen) {
        end = boundaries.toNextBoundary();
        if (end == -1)
            return -1;
    }
    return end;
}
} // namespace

namespace UserPerceived {

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (boundaries.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstCharacters(qsizetype count, const QString& text)
{
    const qsizetype end = endOfCharacters(count, text);
    return end == -1 ? text : text.left(end);
}

} // namespace UserPerceived

InsertionMethod insertionMethodFor(const QString& text)
{
    return endOfCharacters(kPasteFromCharacters, text) == -1 ? InsertionMethod::type : InsertionMethod::paste;
}
