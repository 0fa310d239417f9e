#pragma once

#include "platform/AppRegistry.h"
#include "platform/x11/DesktopFileIndex.h"

// Installed applications are their desktop files: the application identity is the desktop-file id,
// the name is the file's Name and the icon its Icon.
class DesktopAppRegistry final : public AppRegistry {
public:
    // The installed desktop files, read when an application is first asked for.
    DesktopAppRegistry() = default;
    explicit DesktopAppRegistry(const DesktopFileIndex& desktopFiles);

    std::optional<InstalledApplication> application(const QString& identifier) override;

private:
    const DesktopFileIndex* m_desktopFiles = nullptr; // none: the installed ones
};
