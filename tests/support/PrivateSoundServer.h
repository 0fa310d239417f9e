#pragma once

#include "support/TempHome.h"

#include <QProcess>

#include <gtest/gtest.h>

// A PulseAudio of the test run's own, in a private runtime folder: one null sink, whose monitor is
// also the default input, so that a recorder hears what is played. The process plays into it through
// PULSE_SERVER. Each test file that needs it calls install() before main(), and its tests decide
// what a server that did not start (`running` false: pulseaudio not installed) means to them.
class PrivateSoundServer : public ::testing::Environment {
public:
    static inline bool running = false;

    // Registers the server with GoogleTest, once however many test files ask.
    static bool install();

    void SetUp() override;
    void TearDown() override;

    // What PULSE_SERVER names for it.
    static QByteArray address();

    // The streams now playing into the server ("pactl list sink-inputs"), or -1 when it cannot tell.
    static int playingStreams();

private:
    static inline QString s_socket;
    TempHome m_home;
    QProcess m_server;
};
