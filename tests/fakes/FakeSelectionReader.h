#pragma once

#include "platform/SelectionReader.h"

#include <QStringList>

// Gives the texts the test sets and records which route was asked, for which application and, for
// route B, whether by the shortcut. Route B gives nothing once the capture is abandoned; the direct
// reading gives route A's text when the selection was made since the time asked about.
class FakeSelectionReader final : public SelectionReader {
public:
    SelectionReadResult readSelectedText(const FrontmostApplication& source, std::optional<EventTime>) override
    {
        calls.append(QStringLiteral("A ") + source.applicationId);
        return routeA;
    }
    std::optional<QString> readSelectionMadeSince(const FrontmostApplication& source, EventTime since) override
    {
        calls.append(QStringLiteral("made since %1 ").arg(since) + source.applicationId);
        return selectionMadeAt && isAtOrAfter(*selectionMadeAt, since) ? routeA.text : std::nullopt;
    }
    SelectionReadResult copySelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                         const Abandoned& abandoned) override
    {
        calls.append(QStringLiteral("B ") + source.applicationId
                     + (trigger == SelectionTrigger::shortcut ? QStringLiteral(" shortcut") : QString()));
        if (abandoned())
            return {};
        return routeB;
    }

    SelectionReadResult routeA{false, QStringLiteral("read directly")};
    SelectionReadResult routeB{false, QStringLiteral("copied")};
    std::optional<EventTime> selectionMadeAt; // when the application made the selection route A reads
    QStringList calls;
};
