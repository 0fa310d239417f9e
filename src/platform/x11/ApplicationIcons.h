#pragma once

#include <QIcon>
#include <QString>

// The icon a desktop file's Icon value names: an absolute image file, or an icon of the user's icon
// theme. Null when it names nothing that can be drawn. GUI thread.
QIcon desktopIcon(const QString& value);

// For an application that has no icon of its own: the first letter of its name on a grey tile.
QIcon letterIcon(const QString& name);
