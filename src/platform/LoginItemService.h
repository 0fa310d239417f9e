#pragma once

#include <QString>

#include <optional>

// The application's own login item: whether the desktop starts it when the user logs in.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    // Whether the login item is registered and enabled.
    virtual bool isEnabled() = 0;

    // Each gives nothing once done, or the description of what failed. Unregistering an item that
    // is not registered succeeds.
    virtual std::optional<QString> registerLoginItem() = 0;
    virtual std::optional<QString> unregisterLoginItem() = 0;
};
