/*
 * Converts rectangles to and from the brace text form. Each number is written in its shortest
 * round-trip form. Only finite rectangles with positive width and height are read back.
 */
#include "chat/RectText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {
QString number(qreal value)
{
    // FloatingPointShortest gives the fewest digits that read back as the same double, so 200.5
    // prints as "200.5".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
} // namespace

QString stringFromRect(const QRectF& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(number(rect.x()), number(rect.y()), number(rect.width()), number(rect.height()));
}

std::optional<QRectF> rectFromString(const QString& text)
{
    static const QString kNumber = QStringLiteral("\\s*([-+]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][-+]?\\d+)?)\\s*");
    static const QRegularExpression kForm(
        QStringLiteral("^\\s*\\{\\s*\\{%1,%1\\}\\s*,\\s*\\{%1,%1\\}\\s*\\}\\s*$").arg(kNumber));
    const QRegularExpressionMatch match = kForm.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QRectF rect(match.captured(1).toDouble(), match.captured(2).toDouble(), match.captured(3).toDouble(),
                      match.captured(4).toDouble());
    // A width or height of zero or less fails the check, and so does any value that is not finite.
    // Every rectangle returned therefore has area.
    if (!(rect.width() > 0 && rect.height() > 0 && std::isfinite(rect.width()) && std::isfinite(rect.height())
          && std::isfinite(rect.x()) && std::isfinite(rect.y())))
        return std::nullopt;
    return rect;
}
