#include "ai/KeyMasking.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr qsizetype kShownAtEachEnd = 4;
constexpr qsizetype kFewestHidden = 12;
constexpr qsizetype kShortestMasked = 8;

// `key` as it stands between the quotes of a JSON string.
QString jsonEscaped(const QString& key)
{
    const QByteArray array = QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.sliced(2, array.size() - 4)); // without [" and "]
}

} // namespace

QString maskedKey(const QString& key)
{
    const QString hidden = QStringLiteral("…");
    if (key.size() < 2 * kShownAtEachEnd + kFewestHidden)
        return hidden;
    return key.first(kShownAtEachEnd) + hidden + key.last(kShownAtEachEnd);
}

QString withKeyMasked(QString text, const QString& setKey)
{
    // A key set with white space around it reaches the service without it.
    const QString key = setKey.trimmed();
    if (key.size() < kShortestMasked)
        return text;
    const QString masked = maskedKey(key);
    text.replace(key, masked);
    const QString escaped = jsonEscaped(key);
    if (escaped != key)
        text.replace(escaped, masked);
    return text;
}
