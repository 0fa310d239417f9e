/*
 * Builds the container for ClipHistory.sqlite in the data folder and loads it, logging a warning
 * instead when the folder or the store fails.
 */
#include "cliphistory/PersistenceController.h"

#include "platform/Log.h"

#include <QDir>

PersistenceController::PersistenceController(const QString& dataFolder)
    : m_container(QDir(dataFolder).filePath(QStringLiteral("ClipHistory.sqlite")))
{
    QString error;
    // An empty folder name is refused before mkpath is tried.
    if (dataFolder.isEmpty() || !QDir().mkpath(dataFolder))
        error = QStringLiteral("cannot create the folder ") + dataFolder;
    else
        m_container.loadPersistentStores(&error);
    if (!m_container.isLoaded())
        logWarning(QStringLiteral("Failed to load clipboard history store: ") + error);
}
