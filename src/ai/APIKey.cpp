/*
 * Picks the key for AI requests: the user's setting first, else the key rebuilt from build values.
 * The rebuild Base64-decodes the stored text with its tail restored, then combines it byte by byte
 * with a mask; a failure at any step gives an empty key.
 */
#include "ai/APIKey.h"

#include "base/BuildInfo.h"
#include "shared/SettingsKeys.h"

#include <QStringDecoder>

namespace {
const QString kEncodedKeyTail = QStringLiteral("==");
}

QString resolveAPIKey(const SettingsStore& settings)
{
    // Read on each call, so a changed setting takes effect on the next request.
    const QString key = settings.get(Keys::OpenAIAPIKey);
    if (!key.isEmpty())
        return key;
    // The stored value lacks its last two characters; they are appended here before decoding.
    const QByteArray bytes = builtInAPIKey(BuildInfo::openAiKey() + kEncodedKeyTail);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    // Bytes that are not valid UTF-8 give an empty key rather than a partly decoded one.
    return utf8.hasError() ? QString() : text;
}

QString missingKeyMessage(const QString& settingsFile)
{
    return QStringLiteral("No API key is set. Add your key as \"%1\" to the settings file %2.")
        .arg(Keys::OpenAIAPIKey.name, settingsFile);
}

QByteArray builtInAPIKey(const QString& encoded, const QByteArray& mask)
{
    // Any character outside the Base64 alphabet makes the decoding fail rather than be skipped.
    const auto decoded = QByteArray::fromBase64Encoding(encoded.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Without a mask there is nothing to unmask with: no key.
    if (!decoded || mask.isEmpty())
        return {};
    QByteArray key = *decoded;
    // The mask repeats: with a three-byte mask, byte 4 is combined with mask byte 1.
    for (qsizetype i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(key[i] ^ mask[i % mask.size()]);
    return key;
}

QByteArray builtInAPIKey(const QString& encoded)
{
    return builtInAPIKey(encoded, BuildInfo::appAlternativeName().toUtf8());
}
