/*
 * Maps an identifier to one of ten stable hue slots and a translucent background colour built from
 * it; the result depends on nothing but the identifier.
 */
#include "settings/IconHue.h"

#include <cstdint>

int iconHueIndex(const QString& identifier)
{
    constexpr std::uint64_t offsetBasis = 14695981039346656037ULL;
    constexpr std::uint64_t prime = 1099511628211ULL;
    std::uint64_t hash = offsetBasis;
    for (const char byte : identifier.toUtf8()) {
        // The cast to unsigned char keeps bytes of 0x80 and above from sign-extending into the
        // upper bits of the hash.
        hash ^= static_cast<unsigned char>(byte);
        hash *= prime;
    }
    return static_cast<int>(hash % 10);
}

QColor iconBackgroundColor(const QString& identifier)
{
    // Dividing by 10 spreads the slots over hues 0.0 to 0.9, so slot 3 gives hue 0.3.
    return QColor::fromHsvF(iconHueIndex(identifier) / 10.0f, 0.7f, 0.9f, 0.2f);
}
