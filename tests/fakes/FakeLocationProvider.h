#pragma once

#include "platform/LocationProvider.h"

// A location service that finds the places a test gives it.
class FakeLocationProvider final : public LocationProvider {
public:
    void start(std::function<void(const QString&)> onPlace) override
    {
        ++startCount;
        m_onPlace = std::move(onPlace);
    }
    void findPlace(const QString& place) const { m_onPlace(place); }

    int startCount = 0;

private:
    std::function<void(const QString&)> m_onPlace;
};
