#pragma once

// Whether the desktop composites translucent windows. Without a compositor a translucent window
// shows black where it is clear, so panels then paint an opaque background.
class Compositor {
public:
    virtual ~Compositor() = default;
    virtual bool offersTranslucency() const = 0;
};
