/*
 * Copies text one UTF-16 unit at a time, keeping printable content, tabs and line feeds and
 * turning carriage returns into line feeds.
 */
#include "shared/InsertableText.h"

namespace {
bool isDropped(char16_t unit)
{
    if (unit == u'\t' || unit == u'\n')
        return false;
    return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}
} // namespace

QString insertableText(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit == u'\r') {
            kept.append(u'\n');
            // A "\r\n" pair yields a single "\n" because the line feed after the carriage return
            // is skipped.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (!isDropped(unit)) {
            kept.append(QChar(unit));
        }
    }
    return kept;
}
