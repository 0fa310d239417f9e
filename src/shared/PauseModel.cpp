/*
 * Keeps the switch and emits pauseChanged only when its value actually changes.
 */
#include "shared/PauseModel.h"

void PauseModel::setPause(bool pause)
{
    if (m_pause == pause)
        return;
    m_pause = pause;
    emit pauseChanged(pause);
}
