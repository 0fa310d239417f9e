/*
 * Names and writes speech files. The text is hashed with SHA-256, the hash's magnitude becomes the
 * file name, and the audio is written under that name in a subfolder of the temporary folder.
 * Writing again for the same text replaces that file.
 */
#include "audio/SpeechFile.h"

#include "base/AtomicFileWrite.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtEndian>

namespace SpeechFile {

qint64 textHash(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    // The first 8 bytes of the digest, read big-endian as a signed number.
    return qFromBigEndian<qint64>(digest.constData());
}

QString fileName(qint64 hash)
{
    // Negating in unsigned arithmetic cannot overflow, also for the most negative value.
    const quint64 magnitude = hash < 0 ? quint64(0) - quint64(hash) : quint64(hash);
    return QStringLiteral("tts-") + QString::number(magnitude) + QStringLiteral(".mp3");
}

std::optional<QString> writeSpeechFile(const QByteArray& audio, const QString& text)
{
    const QString temporary = Paths::temporaryDirectory();
    // No temporary folder means no file.
    if (temporary.isEmpty())
        return std::nullopt;
    const QString folder = QDir(temporary).filePath(QStringLiteral("QuillmothAITTS"));
    if (!QDir().mkpath(folder))
        return std::nullopt;
    const QString path = QDir(folder).filePath(fileName(textHash(text)));
    // An empty optional from writeFileAtomically means success; a value holds the failure text.
    if (const std::optional<QString> failure = writeFileAtomically(path, audio)) {
        logWarning(QStringLiteral("Could not write speech file ") + path + QStringLiteral(": ") + *failure);
        return std::nullopt;
    }
    return path;
}

} // namespace SpeechFile
