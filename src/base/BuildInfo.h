#pragma once

#include <QString>

// Values fixed when the application is built (CMake cache values; empty unless the builder sets them).
namespace BuildInfo {
QString shortVersion(); // "CFBundleShortVersionString"
QString buildNumber();  // "CFBundleVersion"
QString analyticsProjectKey();
QString analyticsEndpoint();
QString openAiKey();          // "OpenAiKey"
QString appAlternativeName(); // "AppAlternativeName"
QString selfBundleID();       // our own application identity
} // namespace BuildInfo
