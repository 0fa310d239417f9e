#pragma once

#include "ai/AssistantInstructions.h"
#include "ai/LocationManager.h"
#include "ai/ServiceEnvironment.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeLocationProvider.h"
#include "fakes/FakeOpenAIServer.h"
#include "shared/SettingsKeys.h"
#include "shared/SettingsStore.h"
#include "support/TempHome.h"

#include <QLocale>

#include <gtest/gtest.h>

// Settings on a temporary file, a clock that stands still, a place keeper and a fake service on
// loopback, wired into an environment as the product wires the real ones.
class ServiceFixture : public ::testing::Test {
protected:
    ServiceFixture()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        settings.set(Keys::OpenAIAPIHost, QStringLiteral("127.0.0.1"));
        settings.set(Keys::OpenAIAPIKey, QStringLiteral("sk-test"));
    }

    ServiceEnvironment environment()
    {
        ServiceEnvironment environment;
        environment.settings = &settings;
        environment.clock = &clock;
        environment.instructions = [this] { return buildSystemPrompt(clock, location); };
        environment.scheme = QStringLiteral("http");
        environment.port = server.port();
        environment.timeout = std::chrono::milliseconds(timeoutMs);
        return environment;
    }

    // A JSON POST to `path` carrying the key of the settings.
    static void expectJsonPost(const FakeOpenAIServer::Request& request, const QByteArray& path)
    {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, path);
        EXPECT_EQ(request.header("authorization"), "Bearer sk-test");
        EXPECT_EQ(request.header("content-type"), "application/json");
    }

    TempHome home;
    SettingsStore settings{home.path(QStringLiteral("settings.json"))};
    FakeClock clock{QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))};
    FakeLocationProvider locationProvider;
    LocationManager location{locationProvider};
    FakeOpenAIServer server;
    int timeoutMs = 5000;
};
