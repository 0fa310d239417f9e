/*
 * Stores the hovered row and signals only when it actually changes.
 */
#include "popbar/StateManager.h"

void StateManager::setHoveredOptionId(std::optional<QUuid> id)
{
    if (m_hoveredOptionId == id)
        return;
    m_hoveredOptionId = id;
    emit hoveredOptionIdChanged();
}
