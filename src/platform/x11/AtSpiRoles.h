#pragma once

#include <QString>

// The system's name ("AXTextArea", "AXButton", ...) of an AT-SPI role. `multiLine` tells a text
// area from a text field where AT-SPI has one role for both.
QString systemRoleName(int atspiRole, bool multiLine);

// Whether an element of the role holds text that Ctrl+C copies: text fields and areas, documents,
// paragraphs, labels. Never a terminal, where Ctrl+C interrupts the running program.
bool holdsCopyableText(int atspiRole);

bool isTerminalRole(int atspiRole);
