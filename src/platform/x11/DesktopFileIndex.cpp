#include "platform/x11/DesktopFileIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

const DesktopFileIndex& DesktopFileIndex::installed()
{
    static const DesktopFileIndex index(
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
    return index;
}

DesktopFileIndex::DesktopFileIndex(const QStringList& applicationFolders)
{
    for (const QString& folder : applicationFolders)
        readFolder(folder);
}

QString DesktopFileIndex::idForWindowClass(const QString& windowClass) const
{
    return windowClass.isEmpty() ? QString() : m_byWindowClass.value(windowClass);
}

QString DesktopFileIndex::idNamed(const QString& name) const
{
    return name.isEmpty() ? QString() : m_byLowerId.value(name.toLower());
}

void DesktopFileIndex::readFolder(const QString& folder)
{
    const QDir base(folder);
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The id is the path below the folder with "/" turned into "-", without ".desktop".
        QString id = base.relativeFilePath(path);
        id.chop(int(qstrlen(".desktop")));
        id.replace(u'/', u'-');
        if (m_byLowerId.contains(id.toLower()))
            continue;
        m_byLowerId.insert(id.toLower(), id);

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        bool inMainGroup = false;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.startsWith(u'[')) {
                inMainGroup = line == QStringLiteral("[Desktop Entry]");
                continue;
            }
            if (inMainGroup && line.startsWith(QStringLiteral("StartupWMClass="))) {
                const QString windowClass = line.mid(int(qstrlen("StartupWMClass="))).trimmed();
                if (!windowClass.isEmpty() && !m_byWindowClass.contains(windowClass))
                    m_byWindowClass.insert(windowClass, id);
                break;
            }
        }
    }
}
