/*
 * Fetches spoken audio through a short-lived in-memory cache. Each fetch first purges old entries,
 * then builds a key from the text, the voice and the clamped speed. A hit is answered on a later
 * event-loop turn; a miss requests the audio and stores a successful result before the caller
 * hears of it.
 */
#include "ai/SpeechService.h"

#include "ai/ServiceRequests.h"
#include "platform/Clock.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <charconv>

namespace {

constexpr std::chrono::seconds kCacheLife{120};

void deliverLater(QObject* context, const SpeechService::AudioHandler& done, const QByteArray& audio)
{
    // A zero-delay single shot on `context` makes a cache hit as asynchronous as a request, and it
    // is dropped if `context` is destroyed first.
    QTimer::singleShot(0, context, [done, audio] { done({.audio = audio}); });
}

} // namespace

SpeechService::SpeechService(ServiceEnvironment environment)
    : m_environment(std::move(environment))
{
}

void SpeechService::fetchSpeechAudio(const QString& text, QObject* context, AudioHandler done)
{
    purgeSpeechCache();
    // The speed is clamped before the key is built, so settings of 5.0 and 4.0 share one entry.
    const double speed = std::clamp(m_environment.settings->get(Keys::OpenAITTSSpeed), 0.25, 4.0);
    const QString voice = m_environment.settings->get(Keys::OpenAIVoice);
    const QString key = speechCacheKey(text, voice, speed);

    const auto cached = m_speechCache.constFind(key);
    if (cached != m_speechCache.constEnd()) {
        deliverLater(context, done, cached->data);
        return;
    }
    // The answer is kept even when the caller has gone: it was paid for. The request outlives a
    // service destroyed meanwhile, which then hears nothing of it.
    const QPointer<QObject> caller(context);
    // The lambda uses `this`, so it first checks the weak pointer, which expires when the service
    // and its m_alive go.
    const std::weak_ptr<bool> service = m_alive;
    requestSpeech(text, voice, speed, [this, service, key, caller, done](const SpeechAudio& result) {
        if (service.expired())
            return;
        if (result.audio)
            m_speechCache.insert(key, VoiceData{*result.audio, m_environment.clock->steadyNow()});
        if (caller)
            done(result);
    });
}

void SpeechService::purgeSpeechCache()
{
    const std::chrono::milliseconds now = m_environment.clock->steadyNow();
    // An entry goes once its store time plus 120 seconds lies before now.
    m_speechCache.removeIf(
        [&now](const QHash<QString, VoiceData>::iterator& entry) { return entry->lastAccessTime + kCacheLife < now; });
}

QString SpeechService::speechCacheKey(const QString& text, const QString& voice, double speed)
{
    // "%.2f" in every locale: the C library's printf would write a decimal comma in some.
    char digits[32];
    // For example, speed 1.0 is written "1.00", so the key is text, "|", voice, "|1.00".
    // Thirty-two characters hold any clamped speed.
    const auto written = std::to_chars(std::begin(digits), std::end(digits), speed, std::chars_format::fixed, 2);
    return text + QLatin1Char('|') + voice + QLatin1Char('|') + QString::fromLatin1(digits, written.ptr - digits);
}

void SpeechService::requestSpeech(const QString& text, const QString& voice, double speed, AudioHandler done)
{
    requestSpeechAudio(m_environment, text, voice, speed, std::move(done));
}
