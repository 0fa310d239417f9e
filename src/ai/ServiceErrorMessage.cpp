/*
 * Words the service's errors for the user. serviceErrorMessage extracts the message from a JSON
 * body, and refusalMessage puts it after a sentence chosen by the HTTP status.
 */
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
    // An empty or non-string message falls back to the whole error object as compact JSON, so some
    // text is still shown.
    if (message.isString() && !message.toString().isEmpty())
        return message.toString();
    return QString::fromUtf8(QJsonDocument(error.toObject()).toJson(QJsonDocument::Compact));
}

std::optional<QString> serviceErrorMessage(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // A body that is not a JSON object, an HTML error page for instance, yields no message.
    return document.isObject() ? serviceErrorMessage(document.object()) : std::nullopt;
}

QString refusalMessage(int status, const QByteArray& reason, const QByteArray& body, const QString& settingsFile)
{
    const std::optional<QString> own = serviceErrorMessage(body);
    QString statusText = QStringLiteral("HTTP status ") + QString::number(status);
    if (!reason.isEmpty())
        statusText += QLatin1Char(' ') + QString::fromLatin1(reason);

    QString meaning;
    if (status == 401 || status == 403)
        meaning = QStringLiteral("The service did not accept the API key (%1). Check \"OpenAIAPIKey\" in the "
                                 "settings file %2.")
                      .arg(statusText, settingsFile);
    else if (status == 429)
        meaning = QStringLiteral("The service is limiting requests (%1). Wait a moment and try again.").arg(statusText);
    else if (status >= 500 && status <= 599)
        meaning = QStringLiteral("The service had a fault (%1). Try again later.").arg(statusText);
    // For example, status 404 with reason "Not Found" and no JSON body gives "HTTP status 404 Not
    // Found".
    if (meaning.isEmpty())
        return own.value_or(statusText);
    // For example, 429 with the body message "slow down" gives the rate-limit sentence, then " The
    // service says: slow down".
    return own ? meaning + QStringLiteral(" The service says: ") + *own : meaning;
}
