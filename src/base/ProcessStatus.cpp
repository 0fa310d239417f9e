#include "base/ProcessStatus.h"

#include <QByteArray>
#include <QFile>
#include <QList>

std::optional<ProcessStatus> ProcessStatus::of(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command name, in parentheses, may hold spaces and parentheses of its own.
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    // From the third field on: the state, then the start time as the 22nd field.
    const QList<QByteArray> fields = line.mid(nameEnd + 1).simplified().split(' ');
    bool read = false;
    const quint64 startTime = fields.value(19).toULongLong(&read);
    if (!read || fields.value(0).size() != 1)
        return std::nullopt;
    return ProcessStatus{fields.value(0).at(0), startTime};
}
