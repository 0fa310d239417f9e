#include "shared/TextDirection.h"

bool isRightToLeftText(QStringView text)
{
    // Arabic, Arabic Supplement, Arabic Extended-A, Arabic Presentation Forms-A and -B, Hebrew.
    // All lie in the Basic Multilingual Plane, so a UTF-16 unit that falls in a range is the letter.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0600 && u <= 0x06FF) || (u >= 0x0750 && u <= 0x077F) || (u >= 0x08A0 && u <= 0x08FF)
            || (u >= 0xFB50 && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF) || (u >= 0x0590 && u <= 0x05FF))
            return true;
    }
    return false;
}
