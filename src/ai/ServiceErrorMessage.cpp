#include "ai/ServiceErrorMessage.h"

#include <QJsonDocument>

std::optional<QString> serviceErrorMessage(const QJsonObject& body)
{
    const QJsonValue error = body.value(QStringLiteral("error"));
    if (error.isString())
        return error.toString();
    if (!error.isObject())
        return std::nullopt;
    const QJsonValue message = error.toObject().value(QStringLiteral("message"));
    if (message.isString() && !message.toString().isEmpty())
        return message.toString();
    return QString::fromUtf8(QJsonDocument(error.toObject()).toJson(QJsonDocument::Compact));
}

QString refusalMessage(int status, const QByteArray& reason, const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject()) {
        if (const std::optional<QString> message = serviceErrorMessage(document.object()))
            return *message;
    }
    QString text = QStringLiteral("HTTP status ") + QString::number(status);
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + QString::fromLatin1(reason);
    return text;
}
