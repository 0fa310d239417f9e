#pragma once

#include "ai/SpeechAudio.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// Reads texts aloud for one answer pop-up: fetches the speech audio for a text, writes it to a speech
// file and publishes the file for the pop-up's player, or why there is none. Only the newest request
// may set the file or the failure or end the loading state; an older one that ends later is ignored.
class PopupSpeechController : public QObject {
    Q_OBJECT
public:
    // Gets the MP3 audio for a text, or why there is none; `done` may be called on any thread.
    using SpeechAudioSource = std::function<void(const QString& text, std::function<void(SpeechAudio)> done)>;

    explicit PopupSpeechController(SpeechAudioSource fetchSpeechAudio, QObject* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    bool hasStarted() const { return m_hasStarted; }
    QString text() const { return m_text; }
    QUrl audioURL() const { return m_audioURL; } // the speech file; empty when there is none
    // Why the last request gave no file, in words for the user; empty while it runs or when it did.
    QString failure() const { return m_failure; }

    // Starts reading `text` aloud; returns at once. The file or failure shown before goes away at once.
    void startSpeech(const QString& text);

signals:
    void isLoadingChanged(bool isLoading);
    void audioURLChanged();
    void failureChanged();

private:
    void fetchSpeech(const QString& text, quint64 generation);
    void finish(quint64 generation, const std::optional<QString>& path, const QString& failure);
    void setLoading(bool loading);
    void setFailure(const QString& failure);

    SpeechAudioSource m_fetchSpeechAudio;
    bool m_isLoading = false;
    bool m_hasStarted = false;
    QString m_text;
    QUrl m_audioURL;
    QString m_failure;
    quint64 m_generation = 0;
};
