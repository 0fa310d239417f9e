#pragma once

#include <QString>

// The system's name ("AXTextArea", "AXButton", ...) of an AT-SPI role. `multiLine` tells a text
// area from a text field where AT-SPI has one role for both.
QString systemRoleName(int atspiRole, bool multiLine);
