/*
 * Parses hexadecimal colour texts and holds the process-wide colour scheme along with named
 * colours built from such texts. colorFromHex trims non-alphanumeric ends, scans the digits and
 * splits them by the trimmed length. Each named colour is parsed on its first call and kept in a
 * function-local static. The scheme lives in an atomic, so reads and writes of it do not race.
 */
#include "shared/ColorTheme.h"

#include "shared/CharacterCount.h"

#include <atomic>
#include <limits>

namespace {

// Dark until setColorScheme is called.
std::atomic<ColorTheme::Scheme> g_scheme{ColorTheme::Scheme::Dark};

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// Reads a hexadecimal number the way a string scanner does: optional 0x prefix, stop at the first
// non-digit, 0 when nothing is read, saturating on overflow.
quint64 scanHex(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // The prefix counts only when a hex digit follows it: "0x" alone or "0xg" reads the 0, stops
    // at the x and gives 0.
    const bool prefixed = i + 2 < text.size() && text.at(i) == u'0'
        && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X') && hexDigit(text.at(i + 2)) >= 0;
    if (prefixed)
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0)
            break;
        // Shifting in one more digit would overflow once value exceeds max >> 4, so the result
        // saturates to all ones instead.
        if (value > (std::numeric_limits<quint64>::max() >> 4))
            return std::numeric_limits<quint64>::max();
        value = (value << 4) | static_cast<quint64>(digit);
    }
    return value;
}

QString trimNonAlphanumerics(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !text.at(begin).isLetterOrNumber())
        ++begin;
    while (end > begin && !text.at(end - 1).isLetterOrNumber())
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QColor colorFromHex(const QString& text)
{
    // Trimming drops the '#' and any other punctuation at either end, so "#8A1EDB" becomes
    // "8A1EDB", six characters long.
    const QString trimmed = trimNonAlphanumerics(text);
    const quint64 value = scanHex(trimmed);
    int alpha = 255;
    int red = 0;
    int green = 0;
    int blue = 0;
    // A text of the right length that holds a non-digit keeps only the digits before it: "12zz56"
    // scans as 0x12, which lands in blue.
    switch (characterCount(trimmed)) {
    // For "80F5F5F5", alpha is 0x80 = 128, and red, green and blue are 0xF5 each. Six characters
    // leave alpha at 255.
    case 8:
        alpha = static_cast<int>((value >> 24) & 0xFF);
        [[fallthrough]];
    case 6:
        red = static_cast<int>((value >> 16) & 0xFF);
        green = static_cast<int>((value >> 8) & 0xFF);
        blue = static_cast<int>(value & 0xFF);
        break;
    default:
        break;
    }
    return QColor::fromRgb(red, green, blue, alpha);
}

ColorTheme::Scheme ColorTheme::colorScheme()
{
    return g_scheme.load();
}
void ColorTheme::setColorScheme(Scheme scheme)
{
    g_scheme.store(scheme);
}

const QColor& ColorTheme::accent()
{
    static const QColor color = colorFromHex(QStringLiteral("#8A1EDB"));
    return color;
}

const QColor& ColorTheme::darkSurface()
{
    static const QColor color = colorFromHex(QStringLiteral("#2A2A35"));
    return color;
}

const QColor& ColorTheme::yellow()
{
    static const QColor color = colorFromHex(QStringLiteral("#F1C40F"));
    return color;
}

const QColor& ColorTheme::red()
{
    static const QColor color = colorFromHex(QStringLiteral("#E74C3C"));
    return color;
}

QColor barButtonBackground(bool selected, bool hovered)
{
    // Selected wins over hovered, and each state has its own colour in the dark and in the light
    // scheme.
    const bool dark = ColorTheme::isDark();
    if (selected)
        return colorFromHex(dark ? QStringLiteral("#5A0AAE") : QStringLiteral("#6B17AC"));
    if (hovered)
        return dark ? ColorTheme::accent() : colorFromHex(QStringLiteral("#9D3DE4"));
    return dark ? ColorTheme::darkSurface() : colorFromHex(QStringLiteral("#F0F0F0"));
}
