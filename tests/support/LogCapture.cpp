/*
 * Captures log lines through a Qt message handler and a logging-category filter, which
 * LogCapture's constructor installs and its destructor restores. The lines live in file-level
 * state guarded by a mutex, so only one capture at a time is meaningful, and lines() copies them
 * out under the lock.
 */
#include "support/LogCapture.h"

#include <QLoggingCategory>
#include <QMutex>

#include <QtGlobal>
#include <algorithm>

namespace {
QMutex g_mutex;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// Our traces are off by default; a test that looks for a line sees every level.
void withOurDebugLines(QLoggingCategory* category)
{
    // The previous filter runs first so that its settings stay in force; debug output is then
    // enabled for categories whose name starts with the nine-character prefix.
    if (g_previousFilter)
        g_previousFilter(category);
    if (qstrncmp(category->categoryName(), "quillmoth", 9) == 0)
        category->setEnabled(QtDebugMsg, true);
}

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        QMutexLocker lock(&g_mutex);
        g_lines.append(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_mutex);
    g_lines.clear();
    g_previous = qInstallMessageHandler(collect);
    g_previousFilter = QLoggingCategory::installFilter(withOurDebugLines);
}

LogCapture::~LogCapture()
{
    QLoggingCategory::installFilter(g_previousFilter);
    qInstallMessageHandler(g_previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return g_lines;
}

bool LogCapture::contains(const QString& fragment) const
{
    const QStringList all = lines();
    return std::any_of(all.begin(), all.end(), [&](const QString& line) { return line.contains(fragment); });
}
