#pragma once

#include <QString>

#include <chrono>
#include <functional>

class Clock;
class SettingsStore;

// What every request to the AI service reads besides its own arguments: the settings (host, key,
// voice, speed), the clock, the assistant instructions, and how the service is reached. The
// application's services build the product's; tests build their own, pointed at their settings and
// a loopback server.
struct ServiceEnvironment {
    SettingsStore* settings = nullptr;
    const Clock* clock = nullptr;
    std::function<QString()> instructions; // built only for models that take them
    QString scheme = QStringLiteral("https");
    int port = 443;
    std::chrono::milliseconds timeout{60'000}; // of inactivity: a long answer that keeps arriving completes
};
