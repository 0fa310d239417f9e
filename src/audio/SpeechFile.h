#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Speech files of the answer pop-ups: "tts-" and the digits of the magnitude of the text's 64-bit hash,
// ".mp3", in the folder "QuillmothAITTS" of the private temporary folder. Equal texts give equal names.
namespace SpeechFile {

// A 64-bit signed hash of the text, the same for equal texts in every run.
qint64 textHash(const QString& text);

// "tts-<digits>.mp3" for a hash; the most negative hash gives 9223372036854775808.
QString fileName(qint64 hash);

// Writes the audio atomically (a reader never sees half a file) and returns its path; none when the
// folder cannot be made or the file cannot be written.
std::optional<QString> writeSpeechFile(const QByteArray& audio, const QString& text);

} // namespace SpeechFile
