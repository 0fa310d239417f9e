/*
 * Changes the selected record and emits the signal only when a different record is chosen.
 */
#include "cliphistory/ClipViewModel.h"

void ClipViewModel::setSelectedItem(std::shared_ptr<ClipHistoryData> item)
{
    if (item == m_selectedItem)
        return;
    m_selectedItem = std::move(item);
    emit selectedItemChanged();
}
