/*
 * Builds a runnable action, giving each object its own new random identity.
 */
#include "actions/PerformAction.h"

PerformAction::PerformAction(GenericAction actionMeta, Complete complete)
    : m_id(QUuid::createUuid())
    , m_actionMeta(std::move(actionMeta))
    , m_complete(std::move(complete))
{
}
