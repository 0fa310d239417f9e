#pragma once

#include <QString>

// An answer as it may go into another program or onto the clipboard: every line break ("\r\n" or a
// lone "\r") becomes "\n", and control characters other than tab and line feed (C0, DEL and C1) are
// dropped. A terminal takes such characters as commands (an escape sequence, Ctrl+C, a line's end),
// and no editor shows them.
QString insertableText(const QString& text);
