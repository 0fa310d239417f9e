#pragma once

#include "platform/SelectionReader.h"

#include <QStringList>

// Gives the texts the test sets and records which route was asked, for which application, by what
// and since when. Route B gives nothing once the capture is abandoned; the direct reading gives route
// A's text when the selection was made since the time asked about.
class FakeSelectionReader final : public SelectionReader {
public:
    SelectionReadResult readSelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                         std::optional<EventTime> madeSince) override
    {
        calls.append(QStringLiteral("A ") + source.applicationId + askedBy(trigger, madeSince));
        return routeA;
    }
    std::optional<QString> readSelectionMadeSince(const FrontmostApplication& source, EventTime since,
                                                  std::chrono::milliseconds patience) override
    {
        calls.append(QStringLiteral("made since %1 ").arg(since) + source.applicationId
                     + (patience.count() > 0 ? QStringLiteral(" within %1 ms").arg(patience.count()) : QString()));
        return selectionMadeAt && isAtOrAfter(*selectionMadeAt, since) ? routeA.text : std::nullopt;
    }
    SelectionReadResult copySelectedText(const FrontmostApplication& source, SelectionTrigger trigger,
                                         std::optional<EventTime> madeSince, const Abandoned& abandoned) override
    {
        calls.append(QStringLiteral("B ") + source.applicationId + askedBy(trigger, madeSince));
        if (abandoned())
            return {};
        return routeB;
    }

    SelectionReadResult routeA{false, QStringLiteral("read directly")};
    SelectionReadResult routeB{false, QStringLiteral("copied")};
    std::optional<EventTime> selectionMadeAt; // when the application made the selection route A reads
    QStringList calls;

private:
    // " drag since 1000", " shortcut": nothing for the keys that select, when nothing else is said.
    static QString askedBy(SelectionTrigger trigger, std::optional<EventTime> madeSince)
    {
        QString asked = trigger == SelectionTrigger::drag ? QStringLiteral(" drag")
            : trigger == SelectionTrigger::shortcut       ? QStringLiteral(" shortcut")
                                                          : QString();
        if (madeSince)
            asked += QStringLiteral(" since %1").arg(*madeSince);
        return asked;
    }
};
