#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

// A figure of the process's resident memory in MiB, by its name in /proc/self/smaps_rollup: "Pss" (the
// resident pages, each shared one counted in part) or "Pss_Anon" (those the allocator hands out; the part
// of a library's pages changes with every other process that maps it). 0 where the kernel does not tell.
inline double residentMiB(const QString& figure)
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral(R"(^%1:\s+(\d+) kB)").arg(figure),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromLatin1(rollup.readAll())).captured(1).toDouble() / 1024;
}
