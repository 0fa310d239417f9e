#pragma once

#include <QString>

#include <functional>

// The device's place, as one line of text (name, locality, area and country, joined by ", ").
class LocationProvider {
public:
    virtual ~LocationProvider() = default;

    // Starts watching the location; `onPlace` runs on the GUI thread with every newly found place.
    virtual void start(std::function<void(const QString& place)> onPlace) = 0;

    // This system's provider. Linux offers no location service to a desktop program, so it never
    // finds a place.
    static LocationProvider& system();
};
