#pragma once

#include "platform/LoginItemService.h"

// The login item as an XDG autostart entry: $XDG_CONFIG_HOME/autostart/<desktop-file id>.desktop
// starting the running executable.
class XdgLoginItemService final : public LoginItemService {
public:
    // The autostart folder is read from the environment now; the executable is the running one
    // unless given.
    explicit XdgLoginItemService(QString executablePath = QString());

    QString entryPath() const { return m_entryPath; }

    bool isEnabled() override;
    std::optional<QString> registerLoginItem() override;
    std::optional<QString> unregisterLoginItem() override;

    // The Exec= value that starts `program` with no arguments, quoted and escaped for a desktop file.
    static QString execValue(const QString& program);

private:
    QString m_entryPath;
    QString m_executablePath;
};
