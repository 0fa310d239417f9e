#pragma once

#include "platform/InputShape.h"

// Cuts nothing on a desktop: the shape it was given is marked on the window, where windowShowsAt
// reads it, as with the real one.
class FakeInputShape final : public InputShape {
protected:
    void cut(QWindow&, const std::optional<QRegion>&) const override {}
};
