#pragma once

#include <QMutex>
#include <QStringList>

// One ordered record of calls shared by several fakes, so a test can check their order.
class FakeJournal {
public:
    void add(const QString& entry)
    {
        QMutexLocker lock(&m_mutex);
        m_entries.append(entry);
    }
    QStringList entries() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_entries.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_entries;
};
