#include "ai/ServiceRequests.h"

#include "ai/APIKey.h"
#include "ai/network/CertificateTrust.h"
#include "ai/network/OpenAIConfiguration.h"
#include "ai/network/OpenAIPrompt.h"
#include "ai/network/ServiceReply.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

std::function<void()> streamChatAnswer(const ServiceEnvironment& environment, const QString& promptTemplate,
                                       const QString& model, const QString& text, ChatTurn::PieceHandler onPiece,
                                       std::function<void(ChatTurn::Outcome, const QString&)> onEnd)
{
    const OpenAIPrompt prompt(promptTemplate, model, environment);
    ChatTurn* turn = prompt.streamChat(text, std::move(onPiece));
    QObject::connect(
        turn, &ChatTurn::ended, turn,
        [onEnd = std::move(onEnd)](ChatTurn::Outcome outcome, const QString& error) { onEnd(outcome, error); });
    // The turn deletes itself once it has ended, so it is held weakly.
    return [turn = QPointer<ChatTurn>(turn)] {
        if (turn)
            turn->cancel();
    };
}

void requestSpeechAudio(const ServiceEnvironment& environment, const QString& text, const QString& voice, double speed,
                        std::function<void(const SpeechAudio&)> done)
{
    const OpenAIConfiguration configuration = OpenAIConfiguration::make(environment);
    const QString path = QStringLiteral("/v1/audio/speech");
    const QString unsent = configuration.token.isEmpty() ? missingKeyMessage(configuration.settingsFile)
        : configuration.url(path).isValid()              ? QString()
                                                         : configuration.addressProblem();
    if (!unsent.isEmpty()) {
        logWarning(QStringLiteral("Speech not requested: ") + unsent);
        QTimer::singleShot(0, QCoreApplication::instance(), [done, unsent] { done({.failure = unsent}); });
        return;
    }
    const QJsonObject body{{QStringLiteral("model"), QStringLiteral("tts-1")},
                           {QStringLiteral("input"), text},
                           {QStringLiteral("voice"), voice},
                           {QStringLiteral("response_format"), QStringLiteral("mp3")},
                           {QStringLiteral("speed"), speed}};
    ServiceRequest request = configuration.jsonRequest(path, body);
    request.headers.append({QByteArrayLiteral("Accept"), QByteArrayLiteral("audio/mpeg")});
    auto* reply = new ServiceReply(request, QCoreApplication::instance());
    QObject::connect(reply, &ServiceReply::finished, reply, [reply, done, configuration] {
        reply->deleteLater();
        const QByteArray audio = reply->readAll();
        QString failure = reply->error();
        if (failure.isEmpty() && reply->status() != 200)
            failure = configuration.refusal(reply->status(), reply->reason(), audio);
        else if (failure.isEmpty() && !reply->connectionFault().isEmpty())
            failure = reply->connectionFault(); // the sound may be cut short: none is better
        else if (failure.isEmpty() && audio.isEmpty())
            failure = QStringLiteral("The service's answer held no sound.");
        if (!failure.isEmpty())
            logWarning(QStringLiteral("Speech request failed: ") + failure);
        done(failure.isEmpty() ? SpeechAudio{.audio = audio} : SpeechAudio{.failure = failure});
    });
}

void postUsageEvent(const QUrl& endpoint, const QByteArray& body, const QString& event)
{
    // The body carries the ingestion key and the app the selection came from: like the service's
    // requests, it stays in the origin it was sent to.
    ServiceRequest request{endpoint, {{"Content-Type", "application/json"}}, body, std::chrono::seconds(30)};
    auto* reply = new ServiceReply(request, QCoreApplication::instance());
    QObject::connect(reply, &ServiceReply::finished, reply, [reply, event] {
        reply->deleteLater();
        QString failure = reply->error();
        if (failure.isEmpty() && reply->isRefused())
            failure =
                QStringLiteral("HTTP status %1 %2").arg(reply->status()).arg(QString::fromLatin1(reply->reason()));
        if (!failure.isEmpty())
            logWarning(QStringLiteral("Usage event not delivered: ") + event + QStringLiteral(": ") + failure);
    });
}

void readServiceTrustInBackground()
{
    readCertificateTrustInBackground();
}
