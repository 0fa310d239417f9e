#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

// The figure named `figure` of a /proc file of lines "Name:   123 kB", in MiB; 0 where there is none.
inline double procFigureMiB(const QString& file, const QString& figure)
{
    QFile proc(file);
    if (!proc.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral(R"(^%1:\s+(\d+) kB)").arg(figure),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(proc.readAll())).captured(1).toDouble() / 1024;
}

// A figure of the process's resident memory in MiB, by its name in /proc/self/smaps_rollup: "Pss" (the
// resident pages, each shared one counted in part) or "Pss_Anon" (those the allocator hands out; the part
// of a library's pages changes with every other process that maps it). 0 where the kernel does not tell.
inline double residentMiB(const QString& figure)
{
    return procFigureMiB(QStringLiteral("/proc/self/smaps_rollup"), figure);
}

// A figure of /proc/self/status in MiB: "VmRSS" (resident now) or "VmHWM" (the most resident since the
// start, or since resetPeakResident()). 0 where the kernel does not tell.
inline double statusMiB(const QString& figure)
{
    return procFigureMiB(QStringLiteral("/proc/self/status"), figure);
}

// Starts VmHWM again from the memory resident now.
inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
