#pragma once

#include "platform/SelectionReader.h"

#include <QStringList>

// Gives the texts the test sets and records which route was asked, for which application.
class FakeSelectionReader final : public SelectionReader {
public:
    SelectionReadResult readSelectedText(const FrontmostApplication& source) override
    {
        calls.append(QStringLiteral("A ") + source.bundleID);
        return routeA;
    }
    std::optional<QString> copySelectedText(const FrontmostApplication& source) override
    {
        calls.append(QStringLiteral("B ") + source.bundleID);
        return routeB;
    }

    SelectionReadResult routeA{false, QStringLiteral("read directly")};
    std::optional<QString> routeB = QStringLiteral("copied");
    QStringList calls;
};
