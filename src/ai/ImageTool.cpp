/*
 * Runs the image tool. generateImage reads the call's arguments, starts an image request through
 * the client, and blocks on a local event loop until the reply finishes or the inactivity watch
 * aborts it. readAnswer then turns the reply into the picture address or an error text. An
 * ImageAnswer holds either an address with no error, or an empty address with the error.
 */
#include "ai/ImageTool.h"

#include "actions/JsonDecoding.h"
#include "ai/InactivityTimeout.h"
#include "ai/OpenAIClient.h"
#include "ai/ServiceErrorMessage.h"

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

ImageAnswer readAnswer(QNetworkReply& reply, bool timedOut)
{
    // The timeout is checked first, since the abort also leaves a network error whose text would
    // say less.
    if (timedOut)
        return failed(QStringLiteral("The request timed out."));
    const QByteArray body = reply.readAll();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status outside 200–299 takes precedence over the network error, so that the service's own
    // body can be shown. With no HTTP status, the network error is used.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
        return failed(refusalMessage(status.toInt(),
                                     reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(), body));
    }
    if (reply.error() != QNetworkReply::NoError)
        return failed(reply.errorString());
    const QJsonArray images = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toArray();
    const QJsonValue url = images.first().toObject().value(QStringLiteral("url"));
    // Only a string "url" counts as an answer.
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
    // A document that is not an object gives an empty object, so decode fails on the missing
    // prompt. The reason tells a parse error apart from valid JSON that lacks the prompt.
    const std::optional<Dalle3Prompt> prompt = Dalle3Prompt::decode(document.object());
    if (!prompt) {
        const QString reason = document.isNull() ? parseError.errorString() : QStringLiteral("no \"prompt\" text");
        return failed(QStringLiteral("Unreadable image tool arguments: ") + reason);
    }

    // The unique_ptr owns the reply, so it is deleted on every return, an aborted reply included.
    std::unique_ptr<QNetworkReply> reply(client.startImageGeneration(prompt->prompt, QStringLiteral("dall-e-3")));
    if (!reply) {
        const OpenAIConfiguration& configuration = client.configuration();
        return failed(QStringLiteral("Invalid service address ") + configuration.scheme + QStringLiteral("://")
                      + configuration.host);
    }
    QEventLoop loop;
    bool timedOut = false;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The callback records the timeout before aborting, so readAnswer reports the timeout rather
    // than the cancellation the abort leaves.
    watchInactivity(reply.get(), client.configuration().timeoutInterval, [&timedOut, &reply] {
        timedOut = true;
        reply->abort();
    });
    loop.exec();
    return readAnswer(*reply, timedOut);
}
