#include "ai/ServiceRequests.h"

#include "ai/APIKey.h"
#include "ai/network/CertificateTrust.h"
#include "ai/network/InactivityTimeout.h"
#include "ai/network/OpenAIConfiguration.h"
#include "ai/network/OpenAIPrompt.h"
#include "ai/network/OriginRedirects.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// The connections of speech and usage events, which live as long as the application.
QNetworkAccessManager& sharedNetwork()
{
    static QNetworkAccessManager* network = new QNetworkAccessManager(QCoreApplication::instance());
    return *network;
}

} // namespace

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
                        std::function<void(const std::optional<QByteArray>&)> done)
{
    QNetworkAccessManager& network = sharedNetwork();
    const OpenAIConfiguration configuration = OpenAIConfiguration::make(environment);
    QNetworkRequest request = configuration.jsonRequest(QStringLiteral("/v1/audio/speech"));
    if (configuration.token.isEmpty())
        logWarning(QStringLiteral("Speech not requested: ") + missingKeyMessage(configuration.settingsFile));
    if (configuration.token.isEmpty() || !request.url().isValid()) {
        QTimer::singleShot(0, &network, [done] { done(std::nullopt); });
        return;
    }
    request.setRawHeader("Accept", "audio/mpeg");
    const QJsonObject body{{QStringLiteral("model"), QStringLiteral("tts-1")},
                           {QStringLiteral("input"), text},
                           {QStringLiteral("voice"), voice},
                           {QStringLiteral("response_format"), QStringLiteral("mp3")},
                           {QStringLiteral("speed"), speed}};
    trustCertificatesFromEnvironmentBefore(request.url());
    QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    watchInactivity(reply, configuration.timeoutInterval, [reply] { reply->abort(); });
    followRedirectsWithinOrigin(reply, reply, [reply](const QUrl& target) {
        logWarning(QStringLiteral("Speech request failed: ") + refusedRedirectMessage(target));
        reply->abort();
    });

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(std::nullopt);
            return;
        }
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray audio = reply->readAll();
        if (status == 200 && !audio.isEmpty())
            done(audio);
        else
            done(std::nullopt);
    });
}

void postUsageEvent(const QUrl& endpoint, const QByteArray& body, const QString& event)
{
    QNetworkAccessManager& network = sharedNetwork();
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(30'000);
    // The body carries the ingestion key and the app the selection came from: it stays in the origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // The first events come at start-up: the certificates are read meanwhile, off the GUI thread.
    afterCertificateTrustFor(endpoint, &network, [&network, request, body, event] {
        QNetworkReply* reply = network.post(request, body);
        const QString notDelivered = QStringLiteral("Usage event not delivered: ") + event + QStringLiteral(": ");
        auto redirectRefused = std::make_shared<bool>(false);
        followRedirectsWithinOrigin(reply, reply, [reply, notDelivered, redirectRefused](const QUrl& target) {
            *redirectRefused = true;
            logWarning(notDelivered + refusedRedirectMessage(target));
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, notDelivered, redirectRefused] {
            if (reply->error() != QNetworkReply::NoError && !*redirectRefused)
                logWarning(notDelivered + reply->errorString());
            reply->deleteLater();
        });
    });
}

void readServiceTrustInBackground()
{
    readCertificateTrustInBackground();
}
