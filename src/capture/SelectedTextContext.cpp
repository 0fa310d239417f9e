/*
 * Returns one shared default record, built on the first call.
 */
#include "capture/SelectedTextContext.h"

const SelectedTextContext& SelectedTextContext::defaultValue()
{
    static const SelectedTextContext value;
    return value;
}
