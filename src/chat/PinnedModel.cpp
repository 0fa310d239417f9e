/*
 * Stores the pinned flag and signals only when it actually changes.
 */
#include "chat/PinnedModel.h"

void PinnedModel::setPinned(bool pinned)
{
    if (pinned == m_pinned)
        return;
    m_pinned = pinned;
    emit pinnedChanged(pinned);
}
