#pragma once

#include <QProcess>

#include <linux/capability.h>
#include <sys/prctl.h>

// Makes the child that `process` starts bound by file permissions, as a user's program is, even when
// the tests run as root: root keeps its id but loses the capabilities that pass over them. A child
// of another user is bound already, and loses nothing.
inline void bindChildToFilePermissions(QProcess& process)
{
    process.setChildProcessModifier([] {
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
    });
}
