#pragma once

#include "platform/AccessibilityBackend.h"

// The role of an element of an AT-SPI role. Only an element that counts as text (`text`: see
// bearsText and groupsText) is given one of the text roles the selection gesture looks for.
// `multiLine` tells a text area from a text field where AT-SPI has one role for both.
AccessibleRole accessibleRole(int atspiRole, bool multiLine, bool text);

// Whether an element of the role that offers the Text interface is text a person reads or writes:
// paragraphs, headings, labels, static text, list items, table cells, entries, document text. A
// terminal is not: a drag there selects for the terminal, not for an editor.
bool bearsText(int atspiRole);

// Whether an element of the role groups others and may hold text of its own between them (a web
// page's sections and document): text only where a character of its own lies.
bool groupsText(int atspiRole);

// Whether an element of the role holds text that Ctrl+C copies: text fields and areas, documents,
// paragraphs, labels. Never a terminal, where Ctrl+C interrupts the running program.
bool holdsCopyableText(int atspiRole);

bool isTerminalRole(int atspiRole);
