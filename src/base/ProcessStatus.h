#pragma once

#include <QtGlobal>

#include <optional>

// What /proc tells of a process: enough to tell a running process from a zombie, and from a later
// process that took its id.
struct ProcessStatus {
    char state = 0;        // 'R', 'S', 'D', … ; 'Z' for a zombie, 'X' for one being reaped
    quint64 startTime = 0; // clock ticks after boot

    bool ended() const { return state == 'Z' || state == 'X'; }

    // None when there is no such process, or /proc cannot be read.
    static std::optional<ProcessStatus> of(qint64 pid);
};
