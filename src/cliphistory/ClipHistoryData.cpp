/*
 * Keeps a record's item list and each item's weak back-link in step. Adding an item first detaches
 * it from its previous record, even when that is this record, so a re-added item moves to the end.
 */
#include "cliphistory/ClipHistoryData.h"

#include "cliphistory/ClipHistoryItem.h"

const QString ClipHistoryData::entityName = QStringLiteral("ClipHistoryData");

void ClipHistoryData::addToItems(std::shared_ptr<ClipHistoryItem> item)
{
    if (const std::shared_ptr<ClipHistoryData> previous = item->refer())
        previous->m_items.removeAll(item);
    item->m_refer = weak_from_this();
    m_items.append(item);
}

void ClipHistoryData::removeFromItems(std::shared_ptr<ClipHistoryItem> item)
{
    if (m_items.removeAll(item) > 0)
        item->m_refer.reset();
}
