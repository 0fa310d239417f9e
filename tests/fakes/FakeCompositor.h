/*
 * Reports translucency as the test sets it, which is off by default.
 */
#pragma once

#include "platform/Compositor.h"

class FakeCompositor final : public Compositor {
public:
    bool offersTranslucency() const override { return translucency; }
    bool translucency = false;
};
