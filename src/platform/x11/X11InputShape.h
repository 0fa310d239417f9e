#pragma once

#include "platform/InputShape.h"

// The input shape of the X Shape extension (1.1 and later), on the application's own connection, so
// that it reaches the server in order with Qt's requests for the same window. Made once the
// application is. GUI thread only.
class X11InputShape final : public InputShape {
public:
    X11InputShape();

protected:
    void cut(QWindow& window, const std::optional<QRegion>& shape) const override;

private:
    bool m_available = false;
};
