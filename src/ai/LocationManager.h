#pragma once

#include <QMutex>
#include <QString>

#include <optional>

class LocationProvider;

// Keeps the most recent place of the device for the assistant instructions. Creating it starts the
// provider; places are stored on the GUI thread and may be read from any thread.
class LocationManager {
public:
    explicit LocationManager(LocationProvider& provider);
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    std::optional<QString> place() const;

private:
    mutable QMutex m_mutex;
    std::optional<QString> m_place;
};
