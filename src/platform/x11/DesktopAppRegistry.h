#pragma once

#include "platform/AppRegistry.h"
#include "platform/x11/DesktopFileIndex.h"

// Installed applications are their desktop files: the application identity is the desktop-file id,
// the name is the file's Name and the icon its Icon.
class DesktopAppRegistry final : public AppRegistry {
public:
    explicit DesktopAppRegistry(const DesktopFileIndex& desktopFiles = DesktopFileIndex::installed());

    std::optional<InstalledApplication> application(const QString& identifier) override;

private:
    const DesktopFileIndex& m_desktopFiles;
};
