#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The message of an error the service sent as JSON: {"error": {"message": ...}} or {"error": "..."}.
std::optional<QString> serviceErrorMessage(const QJsonObject& body);

// The message of a refused request: the service's own when the body carries one, else the status.
QString refusalMessage(int status, const QByteArray& reason, const QByteArray& body);
