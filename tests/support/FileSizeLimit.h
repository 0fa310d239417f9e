#pragma once

#include <QProcess>

#include <csignal>
#include <sys/resource.h>

// Makes the child that `process` starts unable to grow a file past `bytes`, as a disk that runs out:
// a write past it fails with an error instead of the signal that would end the child.
inline void limitChildFileSize(QProcess& process, rlim_t bytes)
{
    process.setChildProcessModifier([bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}
