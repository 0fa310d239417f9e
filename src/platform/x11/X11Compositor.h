#pragma once

#include "platform/Compositor.h"

// A compositing manager announces itself by owning the selection _NET_WM_CM_S<screen>.
class X11Compositor final : public Compositor {
public:
    bool offersTranslucency() const override;
};
