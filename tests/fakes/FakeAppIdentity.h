#pragma once

#include "platform/AppIdentity.h"

class FakeAppIdentity final : public AppIdentity {
public:
    FrontmostApplication frontmostApplication() override { return frontmost; }

    FrontmostApplication frontmost{QStringLiteral("org.example.Editor"), 0x2a00007};
};
