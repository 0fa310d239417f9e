/*
 * Measures text in grapheme clusters using QTextBoundaryFinder. It can count the clusters, cut the
 * text after a given number of them, or judge how many of them visibly show. For that last
 * measure, lookOf sorts each cluster into drawn, space or nothing.
 */
#include "shared/CharacterCount.h"

#include <QTextBoundaryFinder>

namespace {

enum class Look { drawn, space, nothing };

// How a user-perceived character looks: drawn as soon as one of its code points is, white space when
// one is that and the others draw nothing.
Look lookOf(QStringView character)
{
    Look look = Look::nothing;
    for (qsizetype i = 0; i < character.size(); ++i) {
        char32_t codePoint = character[i].unicode();
        // Pairs a high surrogate with the low surrogate that follows it, so characters outside the
        // basic plane are classified by their full code point. A lone surrogate is taken as it is.
        if (character[i].isHighSurrogate() && i + 1 < character.size() && character[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(character[i], character[i + 1]);
            ++i;
        }
        if (QChar::isSpace(codePoint)) {
            look = Look::space;
            continue;
        }
        const QChar::Category category = QChar::category(codePoint);
        if (category != QChar::Other_Control && category != QChar::Other_Format)
            return Look::drawn;
    }
    return look;
}

} // namespace

qsizetype characterCount(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each boundary after the start ends one cluster; empty text gives 0.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString firstCharacters(qsizetype count, const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    // A count of 0 gives an empty string; running out of clusters returns the whole text.
    for (qsizetype seen = 0; seen < count; ++seen) {
        end = finder.toNextBoundary();
        if (end == -1)
            return text;
    }
    return text.left(end);
}

bool showsAtLeastCharacters(const QString& text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype shown = 0;
    bool spaceBefore = false;
    // Stops as soon as count is reached; a count of 0 is true at once.
    for (qsizetype start = 0, end = finder.toNextBoundary(); end != -1 && shown < count;
         start = end, end = finder.toNextBoundary()) {
        switch (lookOf(QStringView(text).sliced(start, end - start))) {
        case Look::drawn:
            // A run of spaces between drawn characters counts as one. So "a  b" shows 3, while
            // leading or trailing spaces add nothing.
            shown += spaceBefore && shown > 0 ? 2 : 1;
            spaceBefore = false;
            break;
        case Look::space:
            spaceBefore = true;
            break;
        case Look::nothing:
            break;
        }
    }
    return shown >= count;
}
