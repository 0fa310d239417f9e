#pragma once

#include <QString>

// Terminal emulators, recognised by their application identity. They need other key chords than
// ordinary applications: Ctrl+C interrupts the program that runs in them.
namespace TerminalEmulators {

// Whether `applicationId` names a terminal emulator.
bool isTerminal(const QString& applicationId);

// Whether the terminal copies with Ctrl+Shift+C and pastes with Ctrl+Shift+V. xterm and its kin do
// not: they paste the selection (PRIMARY) with Shift+Insert.
bool hasClipboardChords(const QString& applicationId);

} // namespace TerminalEmulators
