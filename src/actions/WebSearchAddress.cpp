/*
 * Builds web-search addresses from a template and decides by the template's scheme where such an
 * address opens.
 */
#include "actions/WebSearchAddress.h"

#include "actions/PromptTemplate.h"

std::optional<QUrl> webSearchAddress(const QString& searchTemplate, const QString& selectedText)
{
    // With no characters exempted, everything but unreserved ASCII is escaped, so the result is
    // ASCII and Latin-1 reads it losslessly: "a&b c" becomes "a%26b%20c".
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(selectedText));
    // No options are passed, so only "{selected.text}" is replaced.
    const QUrl address(fillPromptTemplate(searchTemplate, encoded));
    if (!address.isValid())
        return std::nullopt;
    return address;
}

bool opensInWebSearchPopup(const QString& searchTemplate)
{
    // The parser lower-cases the scheme; the template's own text decides, letter case included.
    const qsizetype colon = searchTemplate.indexOf(QLatin1Char(':'));
    const QStringView scheme = colon < 0 ? QStringView() : QStringView(searchTemplate).first(colon);
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
