#include "answer/PopupSpeechController.h"

#include "audio/SpeechFile.h"
#include "base/MainQueue.h"

#include <QPointer>
#include <QThreadPool>

PopupSpeechController::PopupSpeechController(SpeechAudioSource fetchSpeechAudio, QObject* parent)
    : QObject(parent)
    , m_fetchSpeechAudio(std::move(fetchSpeechAudio))
{
}

void PopupSpeechController::startSpeech(const QString& text)
{
    m_text = text;
    m_hasStarted = true;
    if (!m_audioURL.isEmpty()) {
        m_audioURL.clear();
        emit audioURLChanged();
    }
    // Loading is set here rather than a turn later, so a second press at once is already refused.
    setLoading(true);
    fetchSpeech(text, ++m_generation);
}

void PopupSpeechController::fetchSpeech(const QString& text, quint64 generation)
{
    const QPointer<PopupSpeechController> self(this);
    auto finishOnMainQueue = [self, generation](std::optional<QString> path) {
        MainQueue::post([self, generation, path] {
            if (self)
                self->finish(generation, path);
        });
    };
    m_fetchSpeechAudio(text, [text, finishOnMainQueue](std::optional<QByteArray> audio) {
        if (!audio) {
            finishOnMainQueue(std::nullopt);
            return;
        }
        // The file is written off the GUI thread.
        QThreadPool::globalInstance()->start([audio = std::move(*audio), text, finishOnMainQueue] {
            finishOnMainQueue(SpeechFile::writeSpeechFile(audio, text));
        });
    });
}

void PopupSpeechController::finish(quint64 generation, const std::optional<QString>& path)
{
    if (generation != m_generation)
        return;
    if (path) {
        m_audioURL = QUrl::fromLocalFile(*path);
        emit audioURLChanged();
    }
    setLoading(false);
}

void PopupSpeechController::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}
