/*
 * Turns an application identifier into its installed name and icon from a desktop-file index; an
 * empty name falls back to the identifier, a null icon to a letter icon.
 */
#include "platform/x11/DesktopAppRegistry.h"

#include "platform/x11/ApplicationIcons.h"

DesktopAppRegistry::DesktopAppRegistry(const DesktopFileIndex& desktopFiles)
    : m_desktopFiles(&desktopFiles)
{
}

std::optional<InstalledApplication> DesktopAppRegistry::application(const QString& identifier)
{
    // Only a pointer is kept, so an index given at construction must outlive the registry.
    const DesktopFileIndex& desktopFiles = m_desktopFiles ? *m_desktopFiles : DesktopFileIndex::installed();
    const std::optional<DesktopEntry> entry = desktopFiles.entry(identifier);
    if (!entry)
        return std::nullopt;
    const QString name = entry->name.isEmpty() ? identifier : entry->name;
    QIcon icon = desktopIcon(entry->icon);
    if (icon.isNull())
        icon = letterIcon(name);
    return InstalledApplication{name, icon};
}
