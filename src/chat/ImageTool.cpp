#include "chat/ImageTool.h"

#include "actions/JsonDecoding.h"
#include "ai/APIKey.h"
#include "ai/ServiceErrorMessage.h"
#include "ai/network/InactivityTimeout.h"
#include "ai/network/OpenAIClient.h"
#include "ai/network/OriginRedirects.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

#include <memory>

namespace {

ImageAnswer failed(const QString& error)
{
    return {QString(), error};
}

ImageAnswer readAnswer(QNetworkReply& reply, bool timedOut, const QString& settingsFile)
{
    if (timedOut)
        return failed(QStringLiteral("The request timed out."));
    const QByteArray body = reply.readAll();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        return failed(refusalMessage(status.toInt(),
                                     reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), body,
                                     settingsFile));
    }
    if (reply.error() != QNetworkReply::NoError)
        return failed(reply.errorString());
    const QJsonArray images = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toArray();
    const QJsonValue url = images.first().toObject().value(QStringLiteral("url"));
    if (!url.isString())
        return failed(QStringLiteral("The image answer holds no picture address."));
    return {url.toString(), std::nullopt};
}

} // namespace

std::optional<Dalle3Prompt> Dalle3Prompt::decode(const QJsonValue& json)
{
    JsonDecoding::ObjectReader reader(json);
    Dalle3Prompt prompt{reader.required(QStringLiteral("prompt"), JsonDecoding::text)};
    return reader.finish(std::move(prompt));
}

ImageAnswer generateImage(const QString& arguments, OpenAIClient& client)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(arguments.toUtf8(), &parseError);
    const std::optional<Dalle3Prompt> prompt = Dalle3Prompt::decode(document.object());
    if (!prompt) {
        const QString reason = document.isNull() ? parseError.errorString() : QStringLiteral("no \"prompt\" text");
        return failed(QStringLiteral("Unreadable image tool arguments: ") + reason);
    }

    const OpenAIConfiguration& configuration = client.configuration();
    if (configuration.token.isEmpty())
        return failed(missingKeyMessage(configuration.settingsFile));
    std::unique_ptr<QNetworkReply> reply(client.startImageGeneration(prompt->prompt, QStringLiteral("dall-e-3")));
    if (!reply)
        return failed(QStringLiteral("Invalid service address ") + configuration.scheme + QStringLiteral("://")
                      + configuration.host);
    QEventLoop loop;
    bool timedOut = false;
    std::optional<QUrl> refusedRedirect;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    followRedirectsWithinOrigin(reply.get(), reply.get(), [&refusedRedirect, &reply](const QUrl& target) {
        refusedRedirect = target;
        reply->abort();
    });
    watchInactivity(reply.get(), configuration.timeoutInterval, [&timedOut, &reply] {
        timedOut = true;
        reply->abort();
    });
    loop.exec();
    if (refusedRedirect)
        return failed(refusedRedirectMessage(*refusedRedirect));
    return readAnswer(*reply, timedOut, configuration.settingsFile);
}
