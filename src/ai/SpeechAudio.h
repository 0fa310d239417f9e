#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a speech request brought: the MP3 audio, or, when none came, why, in words for the user (as
// a failed answer tells it).
struct SpeechAudio {
    std::optional<QByteArray> audio = std::nullopt;
    QString failure = QString(); // empty when the audio came
};
