/*
 * Keeps the provider's latest place under a mutex; place() gives none until the first report.
 */
#include "ai/LocationManager.h"

#include "platform/LocationProvider.h"

LocationManager::LocationManager(LocationProvider& provider)
{
    provider.start([this](const QString& place) {
        QMutexLocker lock(&m_mutex);
        m_place = place;
    });
}

std::optional<QString> LocationManager::place() const
{
    QMutexLocker lock(&m_mutex);
    return m_place;
}
