/*
 * Runs the image tool for a chat round. It decodes the tool's JSON arguments into a prompt and
 * asks the client to start a "dall-e-3" image generation. It then blocks on a local event loop
 * until the reply finishes and reads the image address from the answer. Every failure, from
 * unreadable arguments to a refused request, comes back as an ImageAnswer with an empty address
 * and an error text.
 */
#include "chat/ImageTool.h"

#include "actions/JsonDecoding.h"
#include "ai/APIKey.h"
#include "ai/network/OpenAIClient.h"
#include "ai/network/ServiceReply.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace {

ImageAnswer failed(const QString& error)
{
    return {QString(), error};
}

ImageAnswer readAnswer(ServiceReply& reply, const OpenAIConfiguration& configuration)
{
    // The body is read first because the refusal text is built from it.
    const QByteArray body = reply.readAll();
    if (reply.isRefused())
        return failed(configuration.refusal(reply.status(), reply.reason(), body));
    if (!reply.error().isEmpty())
        return failed(reply.error());
    const QJsonArray images = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toArray();
    const QJsonValue url = images.first().toObject().value(QStringLiteral("url"));
    // An answer whose first entry of "data" has no string "url" is reported as holding no picture.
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
    // A document that is not a JSON object yields an empty object, so decoding fails the same way
    // as for a missing "prompt".
    const std::optional<Dalle3Prompt> prompt = Dalle3Prompt::decode(document.object());
    if (!prompt) {
        // The parser's own message is used only when the text was not JSON at all; valid JSON
        // without a "prompt" text is described as such.
        const QString reason = document.isNull() ? parseError.errorString() : QStringLiteral("no \"prompt\" text");
        return failed(QStringLiteral("Unreadable image tool arguments: ") + reason);
    }

    const OpenAIConfiguration& configuration = client.configuration();
    // With no key configured, no request is made; the message points to the settings file.
    if (configuration.token.isEmpty())
        return failed(missingKeyMessage(configuration.settingsFile));
    std::unique_ptr<ServiceReply> reply(client.startImageGeneration(prompt->prompt, QStringLiteral("dall-e-3")));
    // A null reply means no request could be started, which is reported as a problem with the
    // service address.
    if (!reply)
        return failed(configuration.addressProblem());
    QEventLoop loop;
    QObject::connect(reply.get(), &ServiceReply::finished, &loop, &QEventLoop::quit);
    // Blocks the calling thread until the reply finishes, with no timeout of its own.
    loop.exec();
    return readAnswer(*reply, configuration);
}
