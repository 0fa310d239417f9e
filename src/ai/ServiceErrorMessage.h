#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The message of an error the service sent as JSON: {"error": {"message": ...}} or {"error": "..."}.
std::optional<QString> serviceErrorMessage(const QJsonObject& body);
// The same, from a body that may not be JSON at all.
std::optional<QString> serviceErrorMessage(const QByteArray& body);

// The message of a refused request. A refused key (401, 403), a rate limit (429) and a fault of the
// service (5xx) each say so, with the status, where the key is set (`settingsFile`) for a refused
// key, and the service's own message when the body carries one; any other status gives the
// service's message, else the status.
QString refusalMessage(int status, const QByteArray& reason, const QByteArray& body, const QString& settingsFile);
