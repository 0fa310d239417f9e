/*
 * Runs a read-aloud as a chain of steps. startSpeech clears the old file and failure and raises
 * loading. fetchSpeech asks the audio source and writes any audio on the global thread pool.
 * finish is posted back to the main queue, where it publishes the file or the failure and drops
 * loading. Each start bumps a generation, and finish ignores any result of an earlier one; the
 * QPointer drops results that arrive after the controller is gone.
 */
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
    setFailure(QString());
    // Loading is set here rather than a turn later, so a second press at once is already refused.
    setLoading(true);
    fetchSpeech(text, ++m_generation);
}

void PopupSpeechController::fetchSpeech(const QString& text, quint64 generation)
{
    const QPointer<PopupSpeechController> self(this);
    // Every ending, from whatever thread, is posted to the main queue, so state and signals change
    // only there.
    auto finishOnMainQueue = [self, generation](std::optional<QString> path, QString failure) {
        MainQueue::post([self, generation, path, failure] {
            if (self)
                self->finish(generation, path, failure);
        });
    };
    m_fetchSpeechAudio(text, [text, finishOnMainQueue](SpeechAudio result) {
        // Without audio, the source's failure goes straight to finish and the thread pool is not
        // used.
        if (!result.audio) {
            finishOnMainQueue(std::nullopt, result.failure);
            return;
        }
        // The file is written off the GUI thread.
        QThreadPool::globalInstance()->start([audio = std::move(*result.audio), text, finishOnMainQueue] {
            const std::optional<QString> path = SpeechFile::writeSpeechFile(audio, text);
            finishOnMainQueue(path, path ? QString() : tr("The speech could not be saved in the temporary folder."));
        });
    });
}

void PopupSpeechController::finish(quint64 generation, const std::optional<QString>& path, const QString& failure)
{
    // A result of a replaced request is dropped whole, so it never clears the newer request's
    // loading state.
    if (generation != m_generation)
        return;
    // On failure the URL stays empty, as startSpeech left it.
    if (path) {
        m_audioURL = QUrl::fromLocalFile(*path);
        emit audioURLChanged();
    }
    setFailure(failure);
    setLoading(false);
}

void PopupSpeechController::setLoading(bool loading)
{
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    emit isLoadingChanged(loading);
}

void PopupSpeechController::setFailure(const QString& failure)
{
    if (m_failure == failure)
        return;
    m_failure = failure;
    emit failureChanged();
}
