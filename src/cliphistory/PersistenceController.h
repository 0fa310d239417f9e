#pragma once

#include "cliphistory/ClipHistoryContainer.h"
#include "platform/Paths.h"

// Holds the clipboard-history container for its own life, its store "ClipHistory.sqlite" loaded from
// `dataFolder` (created when missing). A store that cannot be loaded is written to the log, and the
// container then stays without one.
class PersistenceController {
public:
    explicit PersistenceController(const QString& dataFolder = Paths::dataDirectory());

    ClipHistoryContainer& container() { return m_container; }

private:
    ClipHistoryContainer m_container;
};
