#include "ai/LocationManager.h"

#include "platform/Installed.h"
#include "platform/LocationProvider.h"

LocationManager::LocationManager(LocationProvider& provider)
{
    provider.start([this](const QString& place) {
        QMutexLocker lock(&m_mutex);
        m_place = place;
    });
}

LocationManager& LocationManager::shared()
{
    return Installed<LocationManager>::get();
}

std::optional<QString> LocationManager::place() const
{
    QMutexLocker lock(&m_mutex);
    return m_place;
}
