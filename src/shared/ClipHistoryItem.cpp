/*
 * Defines the class's entity name constant, "ClipHistoryItem", once for the program.
 */
#include "shared/ClipHistoryItem.h"

const QString ClipHistoryItem::entityName = QStringLiteral("ClipHistoryItem");
