#pragma once

#include "platform/SelectionReader.h"

#include <QStringList>

// Gives the texts the test sets and records which route was asked, for which application and, for
// route B, whether by the shortcut. Route B gives nothing once the capture is abandoned.
class FakeSelectionReader final : public SelectionReader {
public:
    SelectionReadResult readSelectedText(const FrontmostApplication& source) override
    {
        calls.append(QStringLiteral("A ") + source.bundleID);
        return routeA;
    }
    SelectionReadResult copySelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                         const Abandoned& abandoned) override
    {
        calls.append(QStringLiteral("B ") + source.bundleID
                     + (trigger == SelectionTrigger::shortcut ? QStringLiteral(" shortcut") : QString()));
        if (abandoned())
            return {};
        return routeB;
    }

    SelectionReadResult routeA{false, QStringLiteral("read directly")};
    SelectionReadResult routeB{false, QStringLiteral("copied")};
    QStringList calls;
};
