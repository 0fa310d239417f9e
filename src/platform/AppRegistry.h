#pragma once

#include <QIcon>
#include <QString>

#include <optional>

// An installed application as the desktop presents it.
struct InstalledApplication {
    QString name;
    QIcon icon;
};

// Finds installed applications by their application identity. GUI thread.
class AppRegistry {
public:
    virtual ~AppRegistry() = default;
    // None when no installed application carries `identifier`.
    virtual std::optional<InstalledApplication> application(const QString& identifier) = 0;
};
