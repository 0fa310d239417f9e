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
QString applicationId();      // our own application id: the name of our desktop entry and window class
} // namespace BuildInfo
