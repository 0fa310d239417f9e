#include "actions/WebSearchAddress.h"

#include "actions/PromptTemplate.h"

std::optional<QUrl> webSearchAddress(const QString& searchTemplate, const QString& selectedText)
{
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(selectedText));
    const QUrl address(fillPromptTemplate(searchTemplate, encoded));
    if (!address.isValid())
        return std::nullopt;
    return address;
}

bool opensInWebSearchPopup(const QUrl& address)
{
    const QString scheme = address.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
