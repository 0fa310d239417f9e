#pragma once

#include "platform/AppRegistry.h"

#include <QHash>

// Knows the applications the test put in `installed`, by identifier.
class FakeAppRegistry final : public AppRegistry {
public:
    std::optional<InstalledApplication> application(const QString& identifier) override
    {
        const auto found = installed.constFind(identifier);
        if (found == installed.constEnd())
            return std::nullopt;
        return *found;
    }

    QHash<QString, InstalledApplication> installed;
};
