#include "shared/PauseModel.h"

PauseModel& PauseModel::shared()
{
    static PauseModel* model = new PauseModel;
    return *model;
}

void PauseModel::setPause(bool pause)
{
    if (m_pause == pause)
        return;
    m_pause = pause;
    emit pauseChanged(pause);
}
