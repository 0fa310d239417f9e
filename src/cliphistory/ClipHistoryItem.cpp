/*
 * Defines the entity name of the clipboard item, "ClipHistoryItem".
 */
#include "cliphistory/ClipHistoryItem.h"

const QString ClipHistoryItem::entityName = QStringLiteral("ClipHistoryItem");
