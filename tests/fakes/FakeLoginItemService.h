#pragma once

#include "platform/LoginItemService.h"

// A login item held in memory; a set `failure` makes the next calls fail with that description.
class FakeLoginItemService final : public LoginItemService {
public:
    bool isEnabled() override
    {
        ++statusReads;
        return enabled;
    }
    std::optional<QString> registerLoginItem() override
    {
        ++registrations;
        if (failure)
            return failure;
        enabled = true;
        return std::nullopt;
    }
    std::optional<QString> unregisterLoginItem() override
    {
        ++unregistrations;
        if (failure)
            return failure;
        enabled = false;
        return std::nullopt;
    }

    bool enabled = false;
    std::optional<QString> failure;
    int statusReads = 0;
    int registrations = 0;
    int unregistrations = 0;
};
