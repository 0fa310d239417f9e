/*
 * Arms a single-shot timer, owned by the reply, that header, download and upload events restart.
 * The callback fires only after one whole quiet interval, and finishing the reply stops the timer.
 */
#include "ai/network/InactivityTimeout.h"

#include <QNetworkReply>
#include <QTimer>

void watchInactivity(QNetworkReply* reply, std::chrono::milliseconds interval, std::function<void()> onTimeout)
{
    // Parented to the reply, so the timer and its connections go when the reply is deleted.
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    const auto restart = [timer] { timer->start(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, restart);
    QObject::connect(reply, &QNetworkReply::readyRead, timer, restart);
    QObject::connect(reply, &QNetworkReply::uploadProgress, timer, restart);
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, reply, std::move(onTimeout));
    timer->start();
}
