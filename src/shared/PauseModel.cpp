#include "shared/PauseModel.h"

#include "platform/Installed.h"

PauseModel& PauseModel::shared()
{
    return Installed<PauseModel>::get();
}

void PauseModel::setPause(bool pause)
{
    if (m_pause == pause)
        return;
    m_pause = pause;
    emit pauseChanged(pause);
}
