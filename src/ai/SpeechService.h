#pragma once

#include "ai/ServiceEnvironment.h"
#include "ai/SpeechAudio.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

// One cached speech answer.
struct VoiceData {
    QByteArray data;
    std::chrono::milliseconds lastAccessTime; // when it was stored, on the steady clock; a hit does not renew it
};

// Read aloud: text to MP3 audio through the service's speech endpoint, with answers kept in memory
// for 120 seconds per text, voice and speed. Lives on the GUI thread; answers arrive asynchronously.
class SpeechService {
public:
    using AudioHandler = std::function<void(const SpeechAudio& result)>;

    explicit SpeechService(ServiceEnvironment environment);
    SpeechService(const SpeechService&) = delete;
    SpeechService& operator=(const SpeechService&) = delete;

    // Calls `done` on a later turn with the audio, or why none could be had; never after `context` is
    // destroyed. Voice and speed come from the settings; a failure is not kept.
    void fetchSpeechAudio(const QString& text, QObject* context, AudioHandler done);

    // Drops every entry stored more than 120 seconds ago.
    void purgeSpeechCache();

    // The cache key: the text, the voice and the speed with two decimals, joined by "|". The text is
    // the key itself, so two texts never share an entry.
    static QString speechCacheKey(const QString& text, const QString& voice, double speed);

    // Asks the service; `done` gets, on a later turn, the body of a status-200 answer that has one,
    // else why there is none. Without a key nothing is sent, and a redirect to another origin is not
    // followed; every failure is logged.
    void requestSpeech(const QString& text, const QString& voice, double speed, AudioHandler done);

private:
    ServiceEnvironment m_environment;
    QHash<QString, VoiceData> m_speechCache;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
